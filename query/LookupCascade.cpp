/*
 * Keeps the rules of a query window's three index lookups: the lists that closing a drop-down
 * refills, how a list request is built from the choice, and how a new list, a pick or a keyboard
 * clear changes that choice. A request carries the choice on the two other levels in kAllLevels
 * order, and requestChoice maps those values back onto the same levels.
 */
#include "query/LookupCascade.h"

namespace vellix::query {

QString listTitle(IndexLevel level)
{
    // Document breaks out to the shared return below, which also covers any value outside the
    // three cases.
    switch (level) {
    case IndexLevel::Drawer:
        return QStringLiteral("File Drawer");
    case IndexLevel::File:
        return QStringLiteral("File Name");
    case IndexLevel::Document:
        break;
    }
    return QStringLiteral("Document Name");
}

QList<IndexLevel> listsAfterCloseUp(IndexLevel closed)
{
    QList<IndexLevel> levels;
    // kAllLevels order is kept, so closing File gives Drawer then Document; a valid level always
    // leaves exactly two entries.
    for (IndexLevel level : kAllLevels) {
        if (level != closed)
            levels << level;
    }
    return levels;
}

ChoiceRow requestChoice(const ListRequest &request)
{
    ChoiceRow choice;
    const QList<IndexLevel> others = listsAfterCloseUp(request.level);
    // Example: for a File request, first goes to the Drawer value and second to the Document
    // value.
    choiceValue(choice, others[0]) = request.first;
    choiceValue(choice, others[1]) = request.second;
    return choice;
}

void LookupCascade::clear()
{
    m_choice = ChoiceRow {};
}

ListRequest LookupCascade::request(IndexLevel level) const
{
    const QList<IndexLevel> others = listsAfterCloseUp(level);
    return ListRequest {level, choiceValue(m_choice, others[0]), choiceValue(m_choice, others[1])};
}

bool LookupCascade::applyList(IndexLevel level, QStringList values)
{
    m_lists[index(level)] = std::move(values);
    QString &chosen = choiceValue(m_choice, level);
    // The choice stays when nothing was chosen or the new list holds it in any case; its own
    // casing is kept.
    if (chosen.isEmpty() || list(level).contains(chosen, Qt::CaseInsensitive))
        return false;
    chosen.clear();
    return true;
}

bool LookupCascade::choose(IndexLevel level, const QString &value)
{
    // Unlike applyList, this lookup is case-sensitive.
    if (!list(level).contains(value))
        return false;
    choiceValue(m_choice, level) = value;
    return true;
}

bool LookupCascade::clearFromKeyboard(IndexLevel level)
{
    // Local combos refuse the clear and the choice is left as it was.
    if (m_edition != Edition::Online)
        return false;
    choiceValue(m_choice, level).clear();
    return true;
}

} // namespace vellix::query
