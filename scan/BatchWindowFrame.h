#pragma once

#include <QString>

namespace vellix::scan {

/// What the batch window asks of the main window around it: the status bar. Panel 2 shows the
/// OCR state, panel 3 hints and the progress of a scanner run.
class BatchWindowFrame
{
public:
    virtual ~BatchWindowFrame() = default;

    virtual void setStatusText(int panel, const QString &text) = 0;
    virtual QString statusText(int panel) const = 0;
    /// Panels 2 and 3 emptied, panel 3 back in the main window's colour without a progress bar.
    virtual void clearStatus() = 0;
    /// Paints a status panel in the main window's colour.
    virtual void paintStatusPanel(int panel) = 0;
};

} // namespace vellix::scan
