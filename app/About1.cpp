/*
 * Builds and shows the about box: a two-column grid of captions beside bold, selectable values,
 * then a web link and a centred OK button. The values come from programVersionInfo, the login
 * state and systemInfoText. run() is the entry point; it creates the dialog on the stack and
 * blocks in exec() until the box is closed.
 */
#include "app/About1.h"

#include "app/AboutInfo.h"
#include "app/AccountTexts.h"
#include "app/WebAddresses.h"
#include "data/LoginState.h"
#include "ui/DialogParts.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vellix {

namespace {

QLabel *addRow(QWidget *parent, QGridLayout *grid, const QString &caption, const QString &value)
{
    // The new row goes at the grid's current row count, so each call lands below the rows added
    // before it.
    const int row = grid->rowCount();
    auto *label = new QLabel(caption, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    auto *shown = new QLabel(value, parent);
    QFont bold = shown->font();
    bold.setBold(true);
    shown->setFont(bold);
    // Plain text keeps the line breaks of the multi-line system info and keeps a value from being
    // read as markup.
    shown->setTextFormat(Qt::PlainText);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(label, row, 0);
    grid->addWidget(shown, row, 1);
    return shown;
}

} // namespace

void TAbout::run(QWidget *parent, const LoginState &state)
{
    TAbout about(state, parent);
    about.exec();
}

TAbout::TAbout(const LoginState &state, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"About"_s);
    setWindowTitle(state.AppTitle);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    const ProgramVersionInfo version = programVersionInfo();
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    CompanyName = addRow(this, grid, texts::aboutCompanyName(), version.companyName);
    ProgramDescription = addRow(this, grid, texts::aboutProgramDescription(), state.AppTitle);
    FileVersion = addRow(this, grid, texts::aboutFileVersion(), version.fileVersion);
    LegalCopyright = addRow(this, grid, texts::aboutLegalCopyright(), version.legalCopyright);
    // The screen measured is the parent's, falling back to the primary one.
    SystemInfo = addRow(
        this, grid, texts::aboutSystemInfo(), systemInfoText(state, currentSystemFacts(parent)));
    grid->setColumnStretch(1, 1);

    WebLink = ui::makeWebLink(this, web::siteAddress(state.ProgramFolder));
    OkButton = ui::makeOkButton(this);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(WebLink);
    layout->addLayout(ui::centredRow(OkButton));
    // The dialog takes the size its contents need and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace vellix
