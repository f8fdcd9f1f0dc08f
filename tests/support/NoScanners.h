#pragma once

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vellix::test {

/// A test program's environment without any scanner: SANE reads only a private, empty backend
/// list. Add it once per program with ::testing::AddGlobalTestEnvironment(new NoScanners).
class NoScanners : public ::testing::Environment
{
public:
    void SetUp() override
    {
        using namespace Qt::StringLiterals;
        ASSERT_TRUE(m_dir.isValid());
        QFile conf(m_dir.filePath(u"dll.conf"_s));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        qputenv("SANE_CONFIG_DIR", m_dir.path().toLocal8Bit());
        qunsetenv("SANE_DEFAULT_DEVICE");
    }

private:
    QTemporaryDir m_dir;
};

} // namespace vellix::test
