#pragma once

#include <QString>
#include <QStringList>

namespace vellix {
struct HistoryLists;
}

namespace vellix::scan {

/// The three index levels of filing.
enum class IndexLevel { Drawer, FileName, DocName };

/// The items the index boxes offer: the customer's history lists (from the login, in table
/// order) followed by the values used before on this computer, kept in "History.ini" in the
/// program folder (sections "Drawer", "FileName", "DocName"; the latest first, at most 100).
class IndexHistory
{
public:
    static constexpr int kMaxEntries = 100;
    static constexpr int kMaxLineDialogDocEntries = 10; ///< the line dialog's document box

    explicit IndexHistory(const QString &programFolder);

    /// "History.ini" in the program folder.
    QString filePath() const { return m_path; }

    /// The values used before, latest first.
    QStringList recent(IndexLevel level) const;
    /// Puts a value first in its list (moving it when present, without case); empty values
    /// are ignored. False when the file could not be written (reported once by the IniFile).
    bool remember(IndexLevel level, const QString &value);
    /// The three values of a filing.
    bool rememberAll(const QString &drawer, const QString &fileName, const QString &docName);

    /// The items of an index box: the login's list for the level (none without a login), then
    /// the recent values not already offered (without case), at most maxRecent of them. The
    /// visible boxes are sorted (without case).
    QStringList boxItems(IndexLevel level, const HistoryLists *login, bool sorted,
        int maxRecent = kMaxEntries) const;

private:
    QString m_path;
};

} // namespace vellix::scan
