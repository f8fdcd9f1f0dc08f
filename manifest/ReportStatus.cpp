/*
 * Shows one centred label in a dialog, reworded by pageStarted as a job reaches each page; the
 * stage given at construction picks printing or generating wording.
 */
#include "manifest/ReportStatus.h"

#include "manifest/ManifestTexts.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vellix::manifest {

ReportStatus::ReportStatus(Stage stage, QWidget *parent)
    : QDialog(parent)
    , m_stage(stage)
    , m_text(new QLabel(this))
{
    setObjectName(u"ReportStatus"_s);
    setWindowTitle(texts::reportStatus());
    m_text->setObjectName(u"StatusText"_s);
    m_text->setAccessibleName(texts::reportStatus());
    m_text->setMinimumWidth(260);
    m_text->setAlignment(Qt::AlignCenter);
    (new QVBoxLayout(this))->addWidget(m_text);
}

void ReportStatus::pageStarted(int page)
{
    // Example: page 2 in the Printing stage shows "Printing page 2".
    m_text->setText(
        m_stage == Stage::Printing ? texts::printingPage(page) : texts::generatingPage(page));
    // The job runs on this thread: paint now rather than when it is over.
    if (isVisible())
        repaint();
}

QString ReportStatus::text() const
{
    return m_text->text();
}

} // namespace vellix::manifest
