#pragma once

#include "data/SearchCriteria.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace vellix::query {

/// The three index levels, in the order their lists are filled.
inline constexpr std::array<IndexLevel, 3> kAllLevels {
    IndexLevel::Drawer, IndexLevel::File, IndexLevel::Document};

/// The query window a cascade belongs to: the online lists come from the host's procedures,
/// the local ones from the local store.
enum class Edition { Online, Local };

/// One list to fill: its level and the values chosen on the two other levels, in the order
/// the list statement takes them (drawers: file, document; files: drawer, document;
/// documents: drawer, file). Empty values are sent as they are.
struct ListRequest
{
    IndexLevel level = IndexLevel::Drawer;
    QString first;
    QString second;

    bool operator==(const ListRequest &) const = default;
};

/// The choice a list request stands for: its two values on the two other levels.
ChoiceRow requestChoice(const ListRequest &request);

/// The title row of level's drop-down.
QString listTitle(IndexLevel level);

/// The lists that closing a level's drop-down fills again, in order: the two other levels
/// (a level's own list is not run again when a value is chosen on it).
QList<IndexLevel> listsAfterCloseUp(IndexLevel closed);

/// The rules of the three index lookups of one query window, without widgets: the choice, the
/// lists as last filled, and what each step changes. Lists are filled one after the other:
/// a list's request is taken after the list before it was applied, since applying may drop a
/// choice the next request carries.
class LookupCascade
{
public:
    explicit LookupCascade(Edition edition)
        : m_edition(edition)
    { }

    Edition edition() const { return m_edition; }
    const ChoiceRow &choice() const { return m_choice; }
    const QStringList &list(IndexLevel level) const { return m_lists[index(level)]; }

    /// Reset ("All"): the choice is cleared; every list is then filled in level order.
    void clear();
    /// The request that fills level's list from the current choice.
    ListRequest request(IndexLevel level) const;
    /// Takes a newly filled list. A chosen value the new list lacks (compared without case, as
    /// the stores compare) is dropped. True when the choice changed.
    bool applyList(IndexLevel level, QStringList values);

    /// The user picks a value in level's drop-down; the drop-down accepts list values only.
    /// False, and nothing changes, for a value the list does not hold.
    bool choose(IndexLevel level, const QString &value);
    /// The user clears a value from the keyboard: online combos allow it, local ones do not.
    /// No other list changes until a drop-down closes. False when refused.
    bool clearFromKeyboard(IndexLevel level);

private:
    static int index(IndexLevel level) { return int(level); }

    Edition m_edition;
    ChoiceRow m_choice;
    std::array<QStringList, 3> m_lists;
};

} // namespace vellix::query
