#include "query/LookupCascade.h"

namespace vellix::query {

const QString &Choice::operator[](Level level) const
{
    switch (level) {
    case Level::Drawer:
        return drawer;
    case Level::File:
        return file;
    case Level::Document:
        break;
    }
    return document;
}

QString &Choice::operator[](Level level)
{
    return const_cast<QString &>(std::as_const(*this)[level]);
}

QList<Level> listsAfterCloseUp(Level closed)
{
    QList<Level> levels;
    for (Level level : kAllLevels) {
        if (level != closed)
            levels << level;
    }
    return levels;
}

void LookupCascade::clear()
{
    m_choice = Choice {};
}

ListRequest LookupCascade::request(Level level) const
{
    const QList<Level> others = listsAfterCloseUp(level);
    return ListRequest {level, m_choice[others[0]], m_choice[others[1]]};
}

bool LookupCascade::applyList(Level level, QStringList values)
{
    m_lists[index(level)] = std::move(values);
    QString &chosen = m_choice[level];
    if (chosen.isEmpty() || list(level).contains(chosen, Qt::CaseInsensitive))
        return false;
    chosen.clear();
    return true;
}

bool LookupCascade::choose(Level level, const QString &value)
{
    if (!list(level).contains(value))
        return false;
    m_choice[level] = value;
    return true;
}

bool LookupCascade::clearFromKeyboard(Level level)
{
    if (m_edition != Edition::Online)
        return false;
    m_choice[level].clear();
    return true;
}

} // namespace vellix::query
