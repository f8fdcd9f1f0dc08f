#include "query/QueryWindowBase.h"

namespace vellix::query {

// Filled by the selected-pages gathering.
void QueryWindowBase::sbPrintClick() { }

void QueryWindowBase::sbEMailClick() { }

} // namespace vellix::query
