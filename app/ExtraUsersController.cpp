/*
 * Holds the additional-users window's state on the controller's thread: the listed rows, the
 * current row index and the edit copy in dm10.mdExtraUsers. Each host step goes through run, which
 * copies what the step needs into a job on one lazily made host worker and routes the answer back
 * through take. take shows the step's notices in order, replaces the rows when the answer has
 * them, clears m_busy and only then calls the step's own continuation. Only one step runs at a
 * time: run refuses while m_busy is set.
 */
#include "app/ExtraUsersController.h"

#include "app/AccountTexts.h"
#include "data/LoginState.h"
#include "data/dm10a.h"
#include "platform/ui/Prompter.h"

using namespace Qt::StringLiterals;

namespace vellix {

ExtraUsersController::ExtraUsersController(Tdm10 &dm10, int customerId, Prompter &prompter)
    : m_dm10(dm10)
    , m_customerId(customerId)
    , m_prompter(prompter)
    , m_clock(&Tdm10::serverTimeOn)
{ }

ExtraUsersController::~ExtraUsersController() = default;

QString ExtraUsersController::levelText(int level)
{
    // Index is the normalized level less one, so level 1 gives index 0, "Unlimited", and level 2
    // gives index 1.
    return levelTexts().at(normalizedSecurityLevel(level) - 1);
}

QStringList ExtraUsersController::levelTexts()
{
    return {u"Unlimited"_s, u"ScanAndPost/Viewer/Viewer Notes"_s, u"Viewer Only"_s};
}

bool ExtraUsersController::reload(std::function<void(bool)> done)
{
    const ExtraUserRow *now = current();
    // 0 means no row to return to, which setRows turns into the first row.
    const int currentId = now ? now->ExtraUsersId : 0;
    return run([currentId](ExtraUsersHost &host) { return host.list(currentId); },
        [done = std::move(done)](const ExtraUsersAnswer &answer) {
            if (done)
                done(answer.rows.has_value());
        });
}

bool ExtraUsersController::run(Step step, Then then)
{
    // A second step is refused rather than queued; the caller sees false and its callback never
    // comes.
    if (m_busy)
        return false;
    if (!m_host)
        m_host = HostWorker::create(u"users"_s, m_dm10.sessions.server());
    const bool started = m_host->start(
        this,
        [step = std::move(step), customer = m_customerId, clock = m_clock](HostJobContext &job) {
            ExtraUsersHost host(job.session(sql::HostSession::masterCatalog()), customer, clock);
            return step(host);
        },
        [this, then = std::move(then)](const ExtraUsersAnswer &answer) { take(answer, then); });
    // If the worker did not start the job, m_busy stays false and take will not run.
    m_busy = started;
    return started;
}

void ExtraUsersController::take(const ExtraUsersAnswer &answer, const Then &then)
{
    // Busy while the messages show, so no second step can start under them.
    for (const ExtraUsersNotice &notice : answer.notices) {
        if (notice.warning)
            m_prompter.warning(notice.text);
        else
            m_prompter.information(notice.text);
    }
    // An answer without rows (a failed listing) leaves the old rows and current row as they were.
    if (answer.rows)
        setRows(*answer.rows, answer.currentId);
    // Cleared before then runs, so a continuation may itself start the next step.
    m_busy = false;
    then(answer);
}

void ExtraUsersController::setRows(QList<ExtraUserRow> rows, int currentId)
{
    m_rows = std::move(rows);
    // With currentId 7 and no row 7 left, m_current becomes -1; with currentId 0 and three rows,
    // the test below makes it 0.
    m_current = rowOfId(currentId);
    // A list opened without a row to return to starts on its first row, as a grid does.
    if (m_current < 0 && currentId == 0 && !m_rows.isEmpty())
        m_current = 0;
}

int ExtraUsersController::rowOfId(int id) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).ExtraUsersId == id)
            return i;
    }
    return -1;
}

void ExtraUsersController::setCurrentRow(int row)
{
    // Any out-of-range row, e.g. 5 of 3 rows, clears the current row instead.
    m_current = row >= 0 && row < m_rows.size() ? row : -1;
}

const ExtraUserRow *ExtraUsersController::current() const
{
    // The pointer is into m_rows and stops being valid at the next setRows or closeAll.
    return m_current >= 0 && m_current < m_rows.size() ? &m_rows.at(m_current) : nullptr;
}

bool ExtraUsersController::editDeleteEnabled() const
{
    const ExtraUserRow *row = current();
    return row && !row->DateDeleted.isValid();
}

void ExtraUsersController::beginAdd()
{
    m_dm10.mdExtraUsers = ExtraUserRecord {};
    // Id 0 is what makes the host insert instead of update.
    m_dm10.mdExtraUsers.ExtraUsersId = 0;
    m_dm10.mdExtraUsers.SecurityLevel = 1;
}

bool ExtraUsersController::beginEdit()
{
    if (!editDeleteEnabled())
        return false;
    const ExtraUserRow &row = *current();
    ExtraUserRecord copy;
    copy.ExtraUsersId = row.ExtraUsersId;
    copy.CustomerId = row.CustomerId;
    copy.Name = row.Name;
    copy.PWord = row.PWord;
    copy.Note = row.Note;
    // Normalized so the dialog only ever sees one of the three listed levels.
    copy.SecurityLevel = quint16(normalizedSecurityLevel(row.SecurityLevel));
    m_dm10.mdExtraUsers = copy;
    return true;
}

void ExtraUsersController::cancelEdit()
{
    m_dm10.mdExtraUsers = ExtraUserRecord {};
}

bool ExtraUsersController::saveEdit(std::function<void(ExtraUserSaveOutcome)> done)
{
    // Snapshotted by value before the job starts, so later edits to mdExtraUsers do not reach the
    // worker.
    const ExtraUserRecord copy = m_dm10.mdExtraUsers;
    return run([copy](ExtraUsersHost &host) { return host.save(copy); },
        [this, done = std::move(done)](const ExtraUsersAnswer &answer) {
            // On Refused or Failed the edit copy is kept, so the open dialog still holds what was
            // typed.
            if (answer.outcome.result == ExtraUserSave::Saved)
                m_dm10.mdExtraUsers = ExtraUserRecord {};
            done(answer.outcome);
        });
}

bool ExtraUsersController::deleteCurrent(std::function<void(bool)> done)
{
    // Checked before asking, so no question appears while another step runs.
    if (!editDeleteEnabled() || m_busy)
        return false;
    // Copied, since the row is only read after the question has been answered.
    const ExtraUserRow row = *current();
    if (!m_prompter.askYesNo(texts::deleteUserQuestion(row.Name)))
        return false;
    return run([id = row.ExtraUsersId](ExtraUsersHost &host) { return host.remove(id); },
        [done = std::move(done)](const ExtraUsersAnswer &answer) {
            // The host lists again on success and on failure alike, so the rows are current in
            // both cases.
            done(answer.outcome.result == ExtraUserSave::Saved);
        });
}

void ExtraUsersController::closeAll()
{
    m_rows.clear();
    m_current = -1;
    m_dm10.mdExtraUsers = ExtraUserRecord {};
}

} // namespace vellix
