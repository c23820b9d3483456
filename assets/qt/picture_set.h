#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

namespace punitama::qt {

// Resource paths of the picture set, e.g. ":/punitama/icons/egg_icon_3.ico".
QString EmblemPath();
QString EggIconPath(int k);
QString EggPicturePath(int i);

// The images as decoded; the icons keep their transparent ground as alpha 0.
QImage EmblemImage();
QImage EggIconImage(int k);
QImage EggPictureImage(int i);

// Ready for setWindowIcon and QLabel::setPixmap; they need a QGuiApplication.
QIcon EmblemIcon();
QIcon EggIcon(int k);       // k = 2 * RequestType + frame, 0..9
QPixmap EggPicture(int i);  // i = outcome index, 0..19

}  // namespace punitama::qt
