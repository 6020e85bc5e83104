#pragma once

#include "picture.h"

#include <QImage>

#include <map>

namespace skin {

// A mock-up of the wizard window showing one page picture: frame pictures,
// buttons where the frame puts them and the page's controls as outlines at the
// rectangles of the string table. For judging a skin, not shipped.
QImage windowPreview(const Context &ctx, const std::map<int, QImage> &pictures, int pagePicture);

// The message box with its icon, texts and the Yes and No buttons.
QImage messageBoxPreview(const Context &ctx, const std::map<int, QImage> &pictures);

// Page pictures that get a preview.
std::vector<int> previewedPictures();

} // namespace skin
