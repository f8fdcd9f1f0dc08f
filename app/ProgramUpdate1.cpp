/*
 * Builds the update notice as a fixed-size modal dialog. It shows a bold notice, a line saying
 * where to get the new version, a link to the customer page for this program folder, and an OK
 * button.
 */
#include "app/ProgramUpdate1.h"

#include "app/AccountTexts.h"
#include "app/WebAddresses.h"
#include "ui/DialogParts.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vellix {

void TProgramUpdate::run(QWidget *parent, const QString &programFolder)
{
    // The dialog lives on the stack: exec blocks until it is closed, and it is destroyed on
    // return.
    TProgramUpdate notice(programFolder, parent);
    notice.exec();
}

TProgramUpdate::TProgramUpdate(const QString &programFolder, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"ProgramUpdate"_s);
    setWindowTitle(texts::updateTitle());
    // Only the title bar, system menu and close button are requested, so no minimise or maximise
    // buttons are shown.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    Notice = new QLabel(texts::updateAvailable(), this);
    QFont bold = Notice->font();
    bold.setBold(true);
    Notice->setFont(bold);
    Where = new QLabel(texts::updateWhere(), this);

    WebLink = ui::makeWebLink(this, web::customerPageAddress(programFolder));
    WebLink->setToolTip(texts::updateLinkHint());
    OkButton = ui::makeOkButton(this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Notice);
    layout->addWidget(Where);
    layout->addWidget(WebLink);
    layout->addLayout(ui::centredRow(OkButton));
    // SetFixedSize makes the dialog follow its content's size and prevents the user from resizing
    // it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace vellix
