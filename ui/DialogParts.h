#pragma once

#include <QColor>
#include <QString>

class QDialog;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

// Pieces the windows and small message boxes are built from.
namespace vellix::ui {

/// A centred label named "WebLink" that shows address as a link opened in the browser.
QLabel *makeWebLink(QWidget *parent, const QString &address);

/// The box's "&Ok" button, named "OkButton": the default button, it accepts the dialog.
QPushButton *makeOkButton(QDialog *dialog);

/// A push button with an object name and, when hint is given, a tool tip.
QPushButton *makeButton(
    QWidget *parent, const char *name, const QString &text, const char *hint = nullptr);

/// A label with an object name.
QLabel *makeLabel(QWidget *parent, const char *name, const QString &text = {});

/// A row that holds widget in its middle.
QHBoxLayout *centredRow(QWidget *widget);

/// The red of the title strips over panels.
QColor titleRed();
/// Fills widget's background with a colour and draws its text in another.
void paintBackground(QWidget *widget, const QColor &background, const QColor &text);
/// Bold text; size and family keep following the window's (scaled) font.
void makeBold(QWidget *widget);

} // namespace vellix::ui
