// The e-mail window's message with a ten-page PDF (ten G4 letter pages saved as the window saves
// them) built and sent by SmtpClient (the text lines made, the file read, the parts and headers
// made, base64 by libcurl) against plain libcurl uploading the same message already built, both
// to one loopback SMTP recorder: the ratio is the cost of building.
//
// The recorder is the tests' one (tests/support/smtp_recorder.py): when scripts/test's
// VELLIX_TEST_SMTP_* variables are set it is reused, else the program starts its own on a free
// port with the system's Python (python3-aiosmtpd) and stops it at the end.

#include "platform/mail/SmtpClient.h"
#include "platform/scankit/PageBook.h"
#include "query/EMailMessage.h"

#include "BenchRatio.h"
#include "LetterPage.h"

#include <benchmark/benchmark.h>

#include <curl/curl.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <cstring>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace vellix::mail;

namespace {

constexpr int kPages = 10;
// kSite feeds both emailBodyLines and emailMessage, so the hand-built body and SmtpClient's body
// come from the same lines.
const QString kSite = u"https://brackenvale.example/"_s;

// The recorder, the attachment file and the anchor's message.
struct Setup
{
    // Holds the page TIFF, the PDF, the ports file and the own recorder's mail folder; all of them
    // are removed when Setup is destroyed.
    QTemporaryDir dir;
    // Started only when no recorder port comes from the environment; otherwise it stays NotRunning
    // and the destructor leaves it alone.
    QProcess ownRecorder;
    SmtpSettings settings;
    vellix::query::EMailForm form;
    QString attachment;
    // The complete message the plain libcurl side uploads, built once here so that no building
    // falls inside the anchor's timing.
    QByteArray raw;

    Setup()
    {
        // Throws rather than returning, since a failed start leaves nothing to time.
        if (!dir.isValid() || !initialiseMail().ok())
            throw std::runtime_error("no temporary folder or no libcurl");
        // Settings come before builtByHand because its From header takes settings.mailbox; form is
        // also set before raw for the body lines.
        settings = recorderSettings();
        const QByteArray bytes = tenPagePdf();
        // The same name tenPagePdf saves to, so attachment names the PDF that was just written.
        const QString path = dir.filePath(u"BkvFile.pdf"_s);
        form = {u"to@vellix.test"_s, {u"cc@vellix.test"_s}, u" (Juergen)"_s, u"Pages for Jürgen"_s,
            u"Two pages."_s};
        attachment = path;
        // bytes is the saved PDF read back, so the hand-built attachment holds the same bytes
        // SmtpClient reads from the file.
        raw = builtByHand(bytes);
    }
    ~Setup()
    {
        if (ownRecorder.state() != QProcess::NotRunning) {
            ownRecorder.terminate();
            // Waits at most five seconds for the recorder to exit after the terminate request.
            ownRecorder.waitForFinished(5000);
        }
    }

    // Ten G4 letter pages saved as one PDF, as the window does.
    QByteArray tenPagePdf() const
    {
        const QString page = dir.filePath(u"page.tif"_s);
        if (!bench::writePlainG4Tiff(QFile::encodeName(page), bench::letterPageRows()))
            throw std::runtime_error("cannot write the page");
        QFile file(page);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read the page");
        // The one page file is read once and repeated kPages times, so every page in the PDF is
        // byte-identical.
        const QList<QByteArray> pages(kPages, file.readAll());
        const QString pdf = dir.filePath(u"BkvFile.pdf"_s);
        if (!vellix::scankit::savePages(vellix::scankit::BookFormat::Pdf, pages, pdf).ok())
            throw std::runtime_error("cannot save the PDF");
        QFile saved(pdf);
        if (!saved.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read the PDF");
        return saved.readAll();
    }

    SmtpSettings recorderSettings()
    {
        SmtpSettings s;
        s.server = u"127.0.0.1"_s;
        s.mailbox = qEnvironmentVariable("VELLIX_TEST_SMTP_USER", u"sender@vellix.test"_s);
        s.password = qEnvironmentVariable("VELLIX_TEST_SMTP_PASSWORD", u"recorder-pw"_s);
        // qEnvironmentVariableIntValue gives 0 when the variable is unset or not a number, and
        // that is the case that starts a private recorder.
        s.port25 = qEnvironmentVariableIntValue("VELLIX_TEST_SMTP_PORT");
        if (s.port25 == 0)
            s.port25 = startRecorder(s);
        return s;
    }

    int startRecorder(const SmtpSettings &s)
    {
        const QString ports = dir.filePath(u"ports.json"_s);
        // VELLIX_PYTHON and VELLIX_SMTP_RECORDER are joined to the empty u"" literals, so they
        // must be narrow string literals given at build time; the recorder gets the same mailbox
        // and password the client logs in with.
        ownRecorder.start(u"" VELLIX_PYTHON ""_s,
            {u"" VELLIX_SMTP_RECORDER ""_s, u"--folder"_s, dir.filePath(u"mail"_s),
                u"--ports-file"_s, ports, u"--user"_s, s.mailbox, u"--password"_s, s.password});
        // Polls up to 100 times at 100 ms, about ten seconds, for the recorder to write its ports
        // file, and stops early once the process has exited.
        for (int i = 0; i < 100 && !QFile::exists(ports); ++i) {
            if (ownRecorder.state() == QProcess::NotRunning)
                break;
            QThread::msleep(100);
        }
        // A missing file means the recorder exited or was too slow; its standard error goes into
        // the exception text.
        QFile file(ports);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("the SMTP recorder did not start: "
                + ownRecorder.readAllStandardError().toStdString());
        // The port is the "plain" entry of the JSON object; a missing or non-numeric entry yields
        // 0.
        return QJsonDocument::fromJson(file.readAll()).object().value(u"plain"_s).toInt();
    }

    // The same message as one text: headers, the body and the attachment in base64 lines.
    QByteArray builtByHand(const QByteArray &bytes) const
    {
        QByteArray encoded = bytes.toBase64(), lines;
        // Splits the base64 text into lines of at most 76 characters, each ending in CRLF: 200
        // characters give lines of 76, 76 and 48. The last line's CRLF puts the closing boundary
        // on a line of its own.
        for (qsizetype at = 0; at < encoded.size(); at += 76)
            lines += encoded.mid(at, 76) + "\r\n";
        return "Date: Sat, 12 Dec 2026 10:00:00 -0000\r\nFrom: " + settings.mailbox.toUtf8()
            + "\r\nTo: to@vellix.test\r\nCc: cc@vellix.test\r\n"
              "Subject: =?UTF-8?B?UGFnZXMgZm9yIErDvHJnZW4=?=\r\nMime-Version: 1.0\r\n"
              "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n"
              "Content-Type: text/plain; charset=UTF-8\r\n"
              "Content-Transfer-Encoding: quoted-printable\r\n\r\n"
            + vellix::query::emailBodyLines(vellix::query::Edition::Online, form, kSite)
                  .join(u"\r\n"_s)
                  .toUtf8()
            + "\r\n--b\r\n"
              "Content-Disposition: attachment; filename=\"BkvFile.pdf\"\r\n"
              "Content-Type: application/pdf\r\nContent-Transfer-Encoding: base64\r\n\r\n"
            + lines + "--b--\r\n";
    }
};

Setup &setup()
{
    // Function-local static, built on first use and shared by every iteration; its destructor runs
    // at program exit and stops the recorder.
    static Setup s;
    return s;
}

double secondsSince(const std::chrono::steady_clock::time_point &start)
{
    // duration<double> with the default period counts seconds as a fraction.
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Upload
{
    // Refers to Setup::raw, which outlives every upload; at is the offset of the next byte to hand
    // to libcurl.
    const QByteArray &bytes;
    qsizetype at = 0;
};

size_t readUpload(char *buffer, size_t size, size_t count, void *upload)
{
    auto *u = static_cast<Upload *>(upload);
    // Copies as much as fits in libcurl's buffer of size*count bytes; once at reaches the end, n
    // is 0, and returning 0 ends the upload. With 100,000 bytes and a 65,536-byte buffer, the
    // calls return 65,536, then 34,464, then 0.
    const size_t n = std::min(size * count, size_t(u->bytes.size() - u->at));
    std::memcpy(buffer, u->bytes.constData() + u->at, n);
    u->at += qsizetype(n);
    return n;
}

// The plain side: one easy handle with the options SmtpClient sets, uploading the bytes.
bool sendWithCurl(const Setup &s)
{
    CURL *h = curl_easy_init();
    if (!h)
        return false;
    const QByteArray url = "smtp://127.0.0.1:" + QByteArray::number(s.settings.port25);
    const QByteArray from = '<' + s.settings.mailbox.toUtf8() + '>';
    const QByteArray user = s.settings.mailbox.toUtf8(), password = s.settings.password.toUtf8();
    // Both addresses of the form; libcurl uses the list during the transfer, so it is freed only
    // after curl_easy_perform returns.
    curl_slist *rcpt = curl_slist_append(nullptr, "<to@vellix.test>");
    rcpt = curl_slist_append(rcpt, "<cc@vellix.test>");
    Upload upload {s.raw};
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData());
    // Makes the password login use the LOGIN mechanism.
    curl_easy_setopt(h, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
    // CURLUSESSL_TRY uses STARTTLS when the server offers it and plain text otherwise.
    curl_easy_setopt(h, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    // Keeps libcurl from using signals for its timeouts.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // With an smtp URL, upload mode sends whatever readUpload yields as the message data.
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(h, CURLOPT_READDATA, &upload);
    // The handle is made and cleaned up on every send, so each timed send opens its own connection
    // and logs in again.
    const CURLcode code = curl_easy_perform(h);
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(h);
    return code == CURLE_OK;
}

// Shared between the benchmark and main, which reads its ratio after runWithRatios returns.
bench::PairedTimes g_times;

void BM_SendAgainstPlainCurl(benchmark::State &state)
{
    Setup &s = setup();
    // Constructed once outside the loop, so building the client is not timed.
    const SmtpClient client(s.settings);
    for (auto _ : state) {
        const auto oursOnce = [&] {
            const auto start = std::chrono::steady_clock::now();
            // Inside the timing: the message, including the read of the attachment file, is built
            // again on each iteration.
            const MailMessage message = vellix::query::emailMessage(
                vellix::query::Edition::Online, s.form, s.attachment, kSite);
            const bool sent = client.send(message, SmtpPort::Port25).ok();
            // -1.0 marks a failed send; turn is given the message to report for each side.
            return sent ? secondsSince(start) : -1.0;
        };
        const auto anchorOnce = [&] {
            const auto start = std::chrono::steady_clock::now();
            return sendWithCurl(s) ? secondsSince(start) : -1.0;
        };
        // A false return stops the benchmark early, and the counters below are then left unset.
        if (!g_times.turn(state, oursOnce, anchorOnce, "SmtpClient did not send",
                "plain libcurl did not send"))
            return;
    }
    state.counters["ours_median_ms"] = 1000 * g_times.oursMedian();
    state.counters["curl_median_ms"] = 1000 * g_times.anchorMedian();
}

} // namespace

// UseManualTime makes the reported time the manual time set for each iteration, not the loop's own
// wall time.
BENCHMARK(BM_SendAgainstPlainCurl)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(41);

int main(int argc, char **argv)
{
    const int status = bench::runWithRatios(argc, argv);
    // Size 0 means no pair was recorded, for instance when the benchmark was filtered out; then no
    // ratio is printed.
    if (g_times.size() > 0)
        bench::printRatio("build and send / plain libcurl send (medians)", g_times.ratio(), 1.5);
    return status;
}
