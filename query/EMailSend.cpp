/*
 * Runs a send from the e-mail window. bSendClick checks the form into a SendJob, asks for the
 * attachment folder, creates a private folder inside it, and loads the pages. buildAttachment
 * saves them as one file on a worker thread. deliver then starts the mail client, or sends over
 * SMTP on another worker. sendDone or sendFailed ends the job. A non-null m_job marks a send under
 * way, and setBusy disables Send and the grid for that time.
 */
#include "query/EMail1.h"

#include "common/TypedText.h"
#include "data/LoginState.h"
#include "data/MailSettings.h"
#include "data/WebSettings.h"
#include "platform/scankit/PageBook.h"
#include "platform/ui/Prompter.h"
#include "query/EMailMessage.h"
#include "query/OutputWindowParts.h"
#include "query/QueryTexts.h"
#include "query/ValidEmail.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFutureWatcher>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtConcurrent>

using namespace Qt::StringLiterals;

namespace vellix::query {

namespace {

// Runs work on a pool thread and then done on context's thread, unless context is gone.
template<typename T>
void onWorker(QObject *context, std::function<T()> work, std::function<void(const T &)> done)
{
    // The watcher belongs to context, so a destroyed context takes it along and done never runs;
    // the pool task itself still finishes.
    auto *watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, done] {
        // The watcher is deleted only after done has read its result.
        watcher->deleteLater();
        done(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(std::move(work)));
}

} // namespace

// One send under way: the private folder the attachment is built in (removed with the job
// unless the mail client keeps the file) and what goes into the message.
struct EMail::SendJob
{
    // The folder lives as long as the job's last shared pointer, and QTemporaryDir removes it by
    // default when destroyed.
    std::unique_ptr<QTemporaryDir> folder;
    QString path;
    bool pdf = false;
    bool compose = false;
    EMailForm form;
    mail::SmtpSettings smtp;
    mail::SmtpPort port = mail::SmtpPort::Port25;
};

EMail::Services EMail::standardServices()
{
    Services services;
    services.send = [](const mail::SmtpSettings &smtp, const mail::MailMessage &message,
                        mail::SmtpPort port) { return mail::SmtpClient(smtp).send(message, port); };
    services.startCompose = [](const QString &program, const QStringList &arguments) {
        return QProcess::startDetached(program, arguments);
    };
    return services;
}

QString EMail::attachmentFolder()
{
    // Here this flag only picks the folder dialog's caption.
    const bool online = m_variant.composeMode;
    return writableOutputFolder(*m_pages.state, *m_pages.prompter, texts::emailDriveQuestion(),
        texts::emailDriveWriteProtected(), [this, online](const QString &start) {
            if (m_services.browseFolder)
                return m_services.browseFolder(this, start);
            return QFileDialog::getExistingDirectory(
                this, online ? u"Set Folder for EMail Attachment"_s : QString(), start);
        });
}

void EMail::bSendClick()
{
    // A second press while sending, or a press before the pages have loaded, does nothing.
    if (isSending() || !m_loaded)
        return;
    // Compose mode needs both the variant's support and Ctrl at the press.
    const std::shared_ptr<SendJob> job = checkForm(m_variant.composeMode && m_composeMode);
    if (!job)
        return;
    const QString folder = attachmentFolder();
    // No folder ends the send without a message, and no job is kept.
    if (folder.isEmpty())
        return;
    // QTemporaryDir replaces the XXXXXX, so each send gets a fresh folder inside the chosen one.
    job->folder = std::make_unique<QTemporaryDir>(QDir(folder).filePath(u"EMail-XXXXXX"_s));
    if (!job->folder->isValid()) {
        m_pages.prompter->warning(texts::attachmentFolderFailed(folder));
        return;
    }
    // checkForm has already accepted dbFile's text as a plain name, so the path stays inside the
    // private folder.
    job->path = job->folder->filePath(dbFile->text());
    // isSending turns true only here, after every check has passed and the folder exists.
    m_job = job;
    setBusy(true, job->pdf ? texts::creatingPdfFile() : texts::creatingTiffFile());
    if (m_list.first())
        wwDBGrid1->selectRow(0);
    if (!m_pages.backend) {
        buildAttachment({});
        return;
    }
    loadOutputPages(
        m_pages, m_list.rows(), false, [self = QPointer<EMail>(this)](QList<PageBytes> pages) {
            if (self)
                self->buildAttachment(pages);
        });
}

std::shared_ptr<EMail::SendJob> EMail::checkForm(bool compose)
{
    Prompter &prompter = *m_pages.prompter;
    auto made = std::make_shared<SendJob>();
    SendJob &job = *made;
    job.compose = compose;
    const QString sendTo = dbSendTo->currentText();
    // Compose mode skips the Send To and From checks, so Send To may be empty and the mail client
    // then asks.
    if (!job.compose && !ValidEmail(sendTo)) {
        prompter.information(texts::invalidEMailAddress());
        dbSendTo->setFocus();
        return {};
    }
    // A From text shorter than four characters is refused.
    if (!job.compose && dbFrom->text().size() < 4) {
        prompter.information(texts::enterFromAddress());
        dbFrom->setFocus();
        return {};
    }
    // Each would reach a header of the message: refused before anything is built.
    const std::pair<QWidget *, QString> headerBoxes[]
        = {{dbSendTo, sendTo}, {dbSubject, dbSubject->text()}, {dbFile, dbFile->text()}};
    for (const auto &[box, text] : headerBoxes) {
        if (refusesControlCharacter(box, text))
            return {};
    }
    // Names such as "..", or ones with a separator, could place the file outside the private
    // folder.
    if (!isPlainFileName(dbFile->text())) {
        prompter.warning(texts::attachmentNameRefused());
        dbFile->setFocus();
        return {};
    }
    if (!job.compose) {
        // SMTP settings are read and checked only for SMTP sends, before anything is built.
        job.smtp = settings::readSmtpSettings(m_pages.state->ProgramFolder);
        if (const SendResult ready = mail::SmtpClient(job.smtp).ready(); !ready) {
            prompter.warning(ready.text);
            return {};
        }
        // Control characters between the items only separate them; inside one they are refused.
        const CcItems cc = splitCc(dbCC->text());
        for (const QString &address : cc.addresses) {
            if (refusesControlCharacter(dbCC, address))
                return {};
        }
        // Refused CC addresses may be dropped if the user agrees; answering no returns to the CC
        // box.
        if (!cc.refused.isEmpty() && !prompter.askYesNo(texts::invalidCcAddresses(cc.refused))) {
            dbCC->setFocus();
            return {};
        }
        job.form.cc = cc.addresses;
    }
    job.form.sendTo = sendTo;
    job.form.from = dbFrom->text();
    job.form.subject = dbSubject->text();
    job.form.memo = Memo1->toPlainText();
    // Id 1 is the Pdf button.
    job.pdf = rg1->checkedId() == 1;
    job.port = cbSMTP->isChecked() ? mail::SmtpPort::Port587 : mail::SmtpPort::Port25;
    return made;
}

bool EMail::refusesControlCharacter(QWidget *box, const QString &text)
{
    if (!HasControlCharacter(text))
        return false;
    m_pages.prompter->warning(texts::controlCharacterRefused(box->accessibleName()));
    box->setFocus();
    return true;
}

void EMail::buildAttachment(const QList<PageBytes> &pages)
{
    QList<QByteArray> files;
    // One page per record. The first missing or failed page ends the send with its one-based
    // number, so a failed third page reports 3.
    for (int i = 0; i < m_list.recordCount(); ++i) {
        if (i >= pages.size() || !pages.at(i)) {
            sendFailed(
                texts::emailPageUnreadable(i + 1, i < pages.size() ? pages.at(i).text : QString()));
            return;
        }
        files << pages.at(i).value;
    }
    const auto format = m_job->pdf ? scankit::BookFormat::Pdf : scankit::BookFormat::Tiff;
    onWorker<scankit::ImageResult>(
        this,
        [format, files, path = m_job->path] { return scankit::savePages(format, files, path); },
        [this](const scankit::ImageResult &saved) {
            if (!saved.ok())
                sendFailed(saved.text);
            else
                deliver();
        });
}

void EMail::deliver()
{
    // m_busy is already set from bSendClick, so only the status text changes.
    setBusy(true, texts::sendingEMail());
    const SendJob &job = *m_job;
    if (job.compose) {
        if (!m_services.startCompose(
                u"xdg-email"_s, composeArguments(job.form.sendTo, job.form.subject, job.path))) {
            sendFailed(texts::mailClientNotStarted());
            return;
        }
        // The mail client reads the file later.
        job.folder->setAutoRemove(false);
        // Emptying m_job lets accept pass through done.
        m_job.reset();
        setBusy(false);
        emit sendEnded(true);
        accept();
        return;
    }
    // libcurl's global start is not thread-safe: it runs here, on the GUI thread, before the
    // first worker sends, rather than with every start of the program.
    if (const Result<> mailLibrary = mail::initialiseMail(); !mailLibrary) {
        sendFailed(mailLibrary.text);
        return;
    }
    const mail::MailMessage message = emailMessage(
        m_edition, job.form, job.path, web::siteAddress(m_pages.state->ProgramFolder));
    onWorker<SendResult>(
        this,
        [send = m_services.send, smtp = job.smtp, message, port = job.port] {
            return send(smtp, message, port);
        },
        [this](const SendResult &sent) {
            if (!sent)
                sendFailed(sent.text);
            else
                sendDone();
        });
}

void EMail::sendDone()
{
    // Copied before the reset, which destroys the job and its form.
    const QString sendTo = m_job->form.sendTo;
    m_job.reset();
    // The online variant shows "sent" while still busy, and the local variant shows it after.
    if (m_variant.sentBeforeRestore)
        m_pages.prompter->information(texts::emailSent());
    setBusy(false);
    if (!m_variant.sentBeforeRestore)
        m_pages.prompter->information(texts::emailSent());
    // Only a successful SMTP send extends the Send To history.
    remember(sendTo);
    emit sendEnded(true);
    accept();
}

void EMail::sendFailed(const QString &text)
{
    // The private folder goes with the job, before the message is read.
    m_job.reset();
    setBusy(false);
    m_pages.prompter->warning(text);
    emit sendEnded(false);
}

void EMail::setBusy(bool busy, const QString &status)
{
    bSend->setEnabled(!busy);
    wwDBGrid1->setEnabled(!busy);
    if (busy) {
        Label9->setText(status);
        Label9->show();
    } else {
        Label9->hide();
    }
    // The cursor is pushed only on a change, so the two setBusy(true) calls of one send
    // (bSendClick, then deliver) need a single restore.
    if (busy != m_busy) {
        m_busy = busy;
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    }
}

} // namespace vellix::query
