/*
 * Tests how page files are named and how the next page number for a scan folder is chosen.
 * pageFileName formats a number, and startingNumber works from the last name of a listing.
 * firstFreeNumber steps past names already present, ignoring case. numberingForFolder is then
 * checked on real folders, where a restarted count must not land on a file that exists.
 * listTifFiles is checked for its case-insensitive filter and sort.
 */
#include "scan/PageNumbering.h"

#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;
using namespace vellix::scan;

namespace {

void touch(const QString &folder, const QString &name)
{
    QFile file(QDir(folder).filePath(name));
    // An ASSERT inside a void helper only returns from the helper; the failure is still recorded
    // against the test.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
}

// Both ends are included, so pages(1, 7) gives D00001.tif through D00007.tif.
QStringList pages(int from, int to)
{
    QStringList names;
    for (int i = from; i <= to; ++i)
        names << pageFileName(i);
    return names;
}

} // namespace

TEST(PageNumberingTest, NamesArePaddedToFiveDigits)
{
    EXPECT_EQ(pageFileName(1), u"D00001.tif"_s);
    // Five digits are zero-padded, and 12345 already fills them.
    EXPECT_EQ(pageFileName(12345), u"D12345.tif"_s);
    EXPECT_EQ(pageFileName(99999), u"D99999.tif"_s);
}

TEST(PageNumberingTest, StartingRuleOnTheLastListedName)
{
    struct Case
    {
        const char *what;
        QStringList listing;
        int next;
        int filesBefore;
    };
    // When the last name is D plus a whole number n of at least 1, next is n+1 and filesBefore is
    // the listing's length (seven pages gives 8 and 7). A D with no number gives 2 and 1. A
    // lower-case d, a foreign name, zero or an empty folder restart at 1 with 1. Next never goes
    // past 100000, even for the huge number.
    const QList<Case> cases {
        {"empty folder", {}, 1, 1},
        {"seven pages", pages(1, 7), 8, 7},
        {"a gap keeps counting from the last", {u"D00002.tif"_s, u"D00009.tif"_s}, 10, 2},
        {"lower-case d counts as no number", {u"D00001.tif"_s, u"d00005.tif"_s}, 1, 1},
        {"a name not starting with D", {u"D00001.tif"_s, u"scan.tif"_s}, 1, 1},
        {"D without a number", {u"DX.tif"_s}, 2, 1},
        {"D alone", {u"D.tif"_s}, 2, 1},
        {"a sign is not a whole number", {u"D-0005.tif"_s}, 2, 1},
        {"zero", {u"D00000.tif"_s}, 1, 1},
        {"the last number", {u"D99998.tif"_s}, 99999, 1},
        {"past the last number", {u"D99999.tif"_s}, 100000, 1},
        {"a huge number", {u"D123456789012.tif"_s}, 100000, 1},
    };
    for (const Case &c : cases) {
        const PageNumbering numbering = startingNumber(c.listing);
        EXPECT_EQ(numbering.nextPageNumber, c.next) << c.what;
        EXPECT_EQ(numbering.filesBeforeScan, c.filesBefore) << c.what;
    }
}

TEST(PageNumberingTest, SkipsNamesThatExistWithoutCase)
{
    struct Case
    {
        const char *what;
        int from;
        // The existing names are given in lower case, matching the case-blind comparison.
        QSet<QString> existing;
        int expected;
    };
    const QList<Case> cases {
        {"free at once", 8, {u"d00001.tif"_s}, 8},
        {"skips a run", 1, {u"d00001.tif"_s, u"d00002.tif"_s, u"d00004.tif"_s}, 3},
        {"the last number is free", 99999, {}, 99999},
        {"the last number is taken", 99999, {u"d99999.tif"_s}, 100000},
    };
    for (const Case &c : cases)
        EXPECT_EQ(firstFreeNumber(c.from, c.existing), c.expected) << c.what;
}

// The folder decides: a numbering restart (lower-case or foreign last name) never lands on a
// page that is there, whatever its letter case.
TEST(PageNumberingTest, FolderNumberingNeverNamesAnExistingFile)
{
    struct Case
    {
        const char *what;
        QStringList files;
        QString firstPage;
        int filesBefore;
    };
    const QList<Case> cases {
        {"empty", {}, u"D00001.tif"_s, 1},
        {"continues", pages(1, 7), u"D00008.tif"_s, 7},
        {"restart skips D00001 in lower case", {u"d00001.tif"_s, u"d00005.tif"_s}, u"D00002.tif"_s,
            1},
        {"restart after scan.tif skips pages", {u"D00001.tif"_s, u"D00002.tif"_s, u"scan.tif"_s},
            u"D00003.tif"_s, 1},
        {"a folder of that name is skipped too", {u"DX.tif"_s, u"D00002.tif/"_s}, u"D00003.tif"_s,
            1},
        {"upper-case extension listed", {u"D00001.TIF"_s, u"D00002.Tif"_s}, u"D00003.tif"_s, 2},
        {"other files are not pages", {u"D00001.tif"_s, u"notes.txt"_s}, u"D00002.tif"_s, 1},
    };
    for (const Case &c : cases) {
        vellix::test::TempHome home;
        for (const QString &name : c.files) {
            // A trailing slash marks a directory to create; chopped(1) drops the slash from its
            // name.
            if (name.endsWith(u'/'))
                ASSERT_TRUE(QDir(home.path()).mkdir(name.chopped(1)));
            else
                touch(home.path(), name);
        }
        const PageNumbering numbering = numberingForFolder(home.path());
        EXPECT_EQ(pageFileName(numbering.nextPageNumber), c.firstPage) << c.what;
        EXPECT_EQ(numbering.filesBeforeScan, c.filesBefore) << c.what;
    }
}

TEST(PageNumberingTest, ListingIsSortedWithoutCase)
{
    vellix::test::TempHome home;
    for (const QString &name : {u"b.tif"_s, u"D00002.tif"_s, u"a.TIF"_s, u"C.tif"_s, u"x.png"_s})
        touch(home.path(), name);
    // The sort ignores case, so a.TIF comes before b.tif and C.tif; x.png is left out.
    EXPECT_EQ(listTifFiles(home.path()),
        QStringList({u"a.TIF"_s, u"b.tif"_s, u"C.tif"_s, u"D00002.tif"_s}));
    // A folder that does not exist lists as empty rather than failing.
    EXPECT_TRUE(listTifFiles(home.file(u"missing"_s)).isEmpty());
}
