/*
 * A fixed table of four output-window runners, one for each kind and edition, filled by install
 * and read by runner.
 */
#include "query/OutputWindows.h"

#include <array>

namespace vellix::query {

namespace {

std::array<OutputWindowRunner, 4> &runners()
{
    static std::array<OutputWindowRunner, 4> table;
    return table;
}

size_t slot(OutputKind kind, Edition edition)
{
    // Each kind gets two neighbouring slots, and the edition picks between them.
    return size_t(kind) * 2 + size_t(edition);
}

} // namespace

void OutputWindows::install(OutputKind kind, Edition edition, OutputWindowRunner runner)
{
    runners()[slot(kind, edition)] = std::move(runner);
}

const OutputWindowRunner &OutputWindows::runner(OutputKind kind, Edition edition)
{
    return runners()[slot(kind, edition)];
}

} // namespace vellix::query
