#include "app/qt/start.h"

int main(int argc, char** argv) { return punitama::RunGame(argc, argv, {}); }
