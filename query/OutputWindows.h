#pragma once

#include "query/LookupCascade.h"
#include "query/OutputPages.h"

#include <QString>

#include <functional>

class QWidget;

namespace vellix {
class SelectedPageList;
}

namespace vellix::query {

/// The windows a query window hands its selected pages to.
enum class OutputKind { PrintViewSave, EMail };

/// Shows an output window modally over the list (open, on its first row), its pages coming
/// through pages, and returns when the window is gone. It may throw; the query window reports
/// the failure and restores itself.
using OutputWindowRunner
    = std::function<void(SelectedPageList &list, const OutputPages &pages, QWidget *owner)>;

/// The output windows by kind and edition. The windows' units register their runners at
/// start-up; a kind without one is told to the user as not available yet.
class OutputWindows
{
public:
    /// Registers (or, with an empty runner, removes) the window of a kind and edition.
    static void install(OutputKind kind, Edition edition, OutputWindowRunner runner);
    /// The registered runner; empty when none.
    static const OutputWindowRunner &runner(OutputKind kind, Edition edition);
};

} // namespace vellix::query
