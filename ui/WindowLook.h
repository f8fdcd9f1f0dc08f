#pragma once

#include <QColor>
#include <QFont>

class QWidget;

// What every window of the program shares in its look: the colour and the screen scale.
namespace vellix::ui {

/// The colour of the main window and of every task window (14280423 as a Windows colour value).
QColor windowColour();
/// Fills a window's background with the window colour.
void paintWindowColour(QWidget *window);
/// The windows' font: Tahoma where installed, else a sans-serif face (never the system's
/// fallback, which may be a monospace one). A points value of 0 leaves the size unset.
QFont windowFont(int points = 0);

/// Percent every window is scaled by: 100 on screens wider than 1,024 pixels, else the screen's
/// share of 1,024 pixels, cut to a whole percent.
int scalePercentForScreenWidth(int screenWidth);
/// Scales a window's font by a percent; 100 and values below 1 leave it as it is.
void scaleFont(QWidget *window, int percent);
/// A design size in pixels scaled by a percent, rounded to the nearest pixel.
int scaleBy(int value, int percent);
/// Offset that centres an inner extent in an outer one (the half difference, cut toward zero).
int centredOffset(int outer, int inner);

} // namespace vellix::ui
