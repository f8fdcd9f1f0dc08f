#include "platform/scankit/OcrData.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace vellix::scankit {

bool ocrLanguageDataInstalled()
{
    // The library's rule: TESSDATA_PREFIX is the data folder itself; without it, the folder it
    // was built for.
    const QString prefix = qEnvironmentVariable("TESSDATA_PREFIX");
    const QDir folder(prefix.isEmpty() ? QStringLiteral(VELLIX_TESSDATA_DIR) : prefix);
    const QFileInfo data(folder.filePath(u"eng.traineddata"_s));
    return data.isFile() && data.isReadable() && data.size() > 0;
}

} // namespace vellix::scankit
