/*
 * Clears a closing task window's status panels through the bar's own virtual setters.
 */
#include "ui/StatusBar.h"

#include "ui/WindowLook.h"

namespace vellix::ui {

void StatusBar::clearTaskPanels()
{
    setPanelText(2, QString());
    resetHintPanel(windowColour());
    setPanelText(3, QString());
}

} // namespace vellix::ui
