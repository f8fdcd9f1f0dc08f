#pragma once

#include <QFont>
#include <QIcon>
#include <QPixmap>

namespace vellix {

/// The service's logo (the page stack, the name and the tag line), drawn for a scale percent.
QPixmap drawLogo(int percent);
/// The face of the logo's name and tag line at a pixel size.
QFont logoFont(int pixelSize);
/// The logo's page stack alone, square, as the windows' icon.
QIcon logoIcon();

} // namespace vellix
