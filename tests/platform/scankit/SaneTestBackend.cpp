#include "SaneTestBackend.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <dlfcn.h>
#include <memory>

using namespace Qt::StringLiterals;

// The test backend abandons a page by cancelling its reader thread, which then never frees the
// page buffer it holds. Those leaks are the backend's; its frames are named (and matched here)
// only while its code stays loaded, which keepTestBackendLoaded() sees to.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libsane-test.so\n";
}

namespace vellix::test {

namespace {

std::unique_ptr<QTemporaryDir> g_dir;

// SANE unloads its backends in sane_exit. Loading the test backend once more with
// RTLD_NODELETE keeps it in memory for the life of the process.
void keepTestBackendLoaded()
{
    void *saneInit = dlsym(RTLD_DEFAULT, "sane_init");
    Dl_info info {};
    if (!saneInit || !dladdr(saneInit, &info) || !info.dli_fname)
        return;
    const QString backend
        = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).path() + u"/sane/libsane-test.so.1"_s;
    dlopen(QFile::encodeName(backend).constData(), RTLD_NOW | RTLD_NODELETE);
}

void writeFile(const QString &path, const char *text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(text), qint64(qstrlen(text)));
}

// Every test program that links this file gets the backend, set up once before its tests.
const auto *const g_registered = ::testing::AddGlobalTestEnvironment(new SaneTestBackend);

} // namespace

void SaneTestBackend::SetUp()
{
    g_dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(g_dir->isValid());
    writeFile(g_dir->filePath(u"dll.conf"_s), "test\n");
    writeFile(g_dir->filePath(u"test.conf"_s),
        "number_of_devices 2\n"
        "mode Gray\n"
        "depth 8\n"
        "resolution 150\n"
        "test-picture \"Grid\"\n"
        "read-status-code \"Default\"\n"
        "geometry_min 0.0\n"
        "geometry_max 200.0\n"
        "geometry_quant 1.0\n"
        "br_x 80.0\n"
        "br_y 100.0\n"
        "select-fd true\n");
    // Without a trailing ':' SANE reads this folder alone, never the system's backends.
    qputenv("SANE_CONFIG_DIR", g_dir->path().toLocal8Bit());
    qunsetenv("SANE_DEFAULT_DEVICE");
    keepTestBackendLoaded();
}

void SaneTestBackend::TearDown()
{
    g_dir.reset();
}

QString SaneTestBackend::configDir()
{
    return g_dir ? g_dir->path() : QString();
}

} // namespace vellix::test
