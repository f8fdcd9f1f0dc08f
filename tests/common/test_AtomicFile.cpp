#include "common/AtomicFile.h"

#include "tests/support/TempHome.h"

#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace vellix;
using vellix::test::TempHome;

namespace {

int modeOf(const QString &path)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

TEST(AtomicFile, OwnerOnlyNarrowsTheModeAndUsualKeepsIt)
{
    struct Case
    {
        const char *what;
        int before; // -1: no file yet
        FileAccess access;
        int after;
    };
    const Case cases[] = {
        {"new file", -1, FileAccess::Usual, 0644},
        {"new secret", -1, FileAccess::OwnerOnly, 0600},
        {"replaced file keeps its mode", 0640, FileAccess::Usual, 0640},
        {"replaced secret keeps its mode", 0600, FileAccess::Usual, 0600},
        {"opened-up file narrowed", 0666, FileAccess::OwnerOnly, 0600},
    };
    const mode_t savedMask = ::umask(022);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempHome home;
        const QString path = home.file(QStringLiteral("f"));
        if (c.before >= 0) {
            ASSERT_TRUE(writeFileAtomically(path, "old").ok());
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(c.before)), 0);
        }
        const Result<> written = writeFileAtomically(path, "new bytes", c.access);
        ASSERT_TRUE(written.ok()) << written.text.toStdString();
        EXPECT_EQ(modeOf(path), c.after);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "new bytes");
    }
    ::umask(savedMask);

    const Result<> refused = writeFileAtomically(QStringLiteral("/nonexistent-folder/f"), "x");
    EXPECT_FALSE(refused.ok());
    EXPECT_FALSE(refused.text.isEmpty());
}

} // namespace
