/* Resource ids of the picture set; read by windres and by C++, so #defines only. */
#ifndef PUNITAMA_ASSET_IDS_H
#define PUNITAMA_ASSET_IDS_H

/* The lowest icon id, so the emblem is also the program file's icon. */
#define PUNITAMA_IDI_EMBLEM 1

/* How many egg icons (EggIcon) and outcome pictures (Egg) there are. */
#define PUNITAMA_EGG_ICON_COUNT 10
#define PUNITAMA_EGG_COUNT 20

/* EggIcon(k) is PUNITAMA_IDI_EGG_ICON_0 + k, k = 0..9. */
#define PUNITAMA_IDI_EGG_ICON_0 101
#define PUNITAMA_IDI_EGG_ICON_1 102
#define PUNITAMA_IDI_EGG_ICON_2 103
#define PUNITAMA_IDI_EGG_ICON_3 104
#define PUNITAMA_IDI_EGG_ICON_4 105
#define PUNITAMA_IDI_EGG_ICON_5 106
#define PUNITAMA_IDI_EGG_ICON_6 107
#define PUNITAMA_IDI_EGG_ICON_7 108
#define PUNITAMA_IDI_EGG_ICON_8 109
#define PUNITAMA_IDI_EGG_ICON_9 110

/* Egg(i) is PUNITAMA_IDR_EGG_0 + i, i = 0..19: the GIF file as RCDATA. */
#define PUNITAMA_IDR_EGG_0 201
#define PUNITAMA_IDR_EGG_1 202
#define PUNITAMA_IDR_EGG_2 203
#define PUNITAMA_IDR_EGG_3 204
#define PUNITAMA_IDR_EGG_4 205
#define PUNITAMA_IDR_EGG_5 206
#define PUNITAMA_IDR_EGG_6 207
#define PUNITAMA_IDR_EGG_7 208
#define PUNITAMA_IDR_EGG_8 209
#define PUNITAMA_IDR_EGG_9 210
#define PUNITAMA_IDR_EGG_10 211
#define PUNITAMA_IDR_EGG_11 212
#define PUNITAMA_IDR_EGG_12 213
#define PUNITAMA_IDR_EGG_13 214
#define PUNITAMA_IDR_EGG_14 215
#define PUNITAMA_IDR_EGG_15 216
#define PUNITAMA_IDR_EGG_16 217
#define PUNITAMA_IDR_EGG_17 218
#define PUNITAMA_IDR_EGG_18 219
#define PUNITAMA_IDR_EGG_19 220

/* The taskbar's corner glyph of command c (1 warm .. 5 stroke) is
   PUNITAMA_IDI_GLYPH_1 + c - 1; each icon holds 16, 20, 24, 28 and 32 pixels. */
#define PUNITAMA_IDI_GLYPH_1 121
#define PUNITAMA_IDI_GLYPH_2 122
#define PUNITAMA_IDI_GLYPH_3 123
#define PUNITAMA_IDI_GLYPH_4 124
#define PUNITAMA_IDI_GLYPH_5 125
#define PUNITAMA_GLYPH_COUNT 5

#endif
