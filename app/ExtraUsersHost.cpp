/*
 * Runs the additional-users statements on one master catalog session on the host worker and
 * records results instead of showing them. Each public call builds a fresh ExtraUsersAnswer
 * holding an outcome, the ordered notices for the window and, after a successful listing, the
 * account's rows with the id to return to. save goes through checkCopy, which checks the name and
 * then the password with local tests and a lookup each, then asks the clock, updates or inserts,
 * and lists again. remove asks the clock, marks the row deleted and lists again whatever the
 * count. Host errors become warning notices, refused checks become information notices.
 */
#include "app/ExtraUsersHost.h"

#include "app/AccountTexts.h"
#include "common/TypedText.h"
#include "data/LoginRecord.h"
#include "data/LoginState.h"
#include "data/LoginStatements.h"
#include "platform/sql/HostSession.h"

using namespace Qt::StringLiterals;

namespace vellix {

namespace {

// Measured on the trimmed name and the trimmed password: "  abc12 " has 5 characters after
// trimming and is refused.
constexpr int kMinLength = 6;

QDateTime dateOf(const QVariant &value)
{
    // A null column becomes an invalid QDateTime, which the rest of the window reads as "no date",
    // e.g. an active user's DateDeleted.
    return value.isNull() ? QDateTime() : value.toDateTime();
}

ExtraUserRow rowOf(const sql::HostRows &rows, qsizetype i)
{
    ExtraUserRow row;
    row.ExtraUsersId = rows.value(i, u"ExtraUsersId").toInt();
    row.CustomerId = rows.value(i, u"CustomerId").toInt();
    row.Name = rows.value(i, u"Name").toString();
    row.PWord = rows.value(i, u"PWord").toString();
    const QVariant level = rows.value(i, u"SecurityLevel");
    // A null level is kept as 0 instead of being taken as a real level.
    row.SecurityLevel = level.isNull() ? 0 : level.toInt();
    row.DateAdded = dateOf(rows.value(i, u"DateAdded"));
    row.DateEdited = dateOf(rows.value(i, u"DateEdited"));
    row.DateDeleted = dateOf(rows.value(i, u"DateDeleted"));
    row.Note = rows.value(i, u"Note").toString();
    return row;
}

// Adds the notice but leaves answer.outcome alone; the caller stores the returned outcome.
ExtraUserSaveOutcome refuse(ExtraUsersAnswer &answer, ExtraUserField field, const QString &text)
{
    answer.notices.append(ExtraUsersNotice {false, text});
    return ExtraUserSaveOutcome {ExtraUserSave::Refused, field};
}

// Returns the answer so a caller can end its step with "return fail(...)".
ExtraUsersAnswer &fail(ExtraUsersAnswer &answer, bool warning, const QString &text)
{
    answer.outcome = ExtraUserSaveOutcome {ExtraUserSave::Failed};
    answer.notices.append(ExtraUsersNotice {warning, text});
    return answer;
}

} // namespace

ExtraUsersHost::ExtraUsersHost(sql::HostSession &master, int customerId, ServerClock clock)
    : m_master(master)
    , m_customerId(customerId)
    , m_clock(std::move(clock))
{ }

ExtraUsersAnswer ExtraUsersHost::list(int currentId)
{
    ExtraUsersAnswer answer;
    relist(currentId, answer);
    // Without rows the default outcome Failed stays, next to the warning relist added.
    if (answer.rows)
        answer.outcome = ExtraUserSaveOutcome {ExtraUserSave::Saved};
    return answer;
}

void ExtraUsersHost::relist(int currentId, ExtraUsersAnswer &answer)
{
    const auto result = m_master.exec(statements::extraUsersOf(m_master.dialect(), m_customerId));
    // On error answer.rows stays empty, so the controller keeps the rows it already shows.
    if (!result.ok()) {
        answer.notices.append(ExtraUsersNotice {true, result.error.message()});
        return;
    }
    QList<ExtraUserRow> rows;
    rows.reserve(result.value.size());
    for (qsizetype i = 0; i < result.value.size(); ++i)
        rows.append(rowOf(result.value, i));
    answer.rows = std::move(rows);
    answer.currentId = currentId;
}

ExtraUsersHost::Taken ExtraUsersHost::takenByOther(
    Lookup lookup, const QString &value, int ownId, ExtraUsersAnswer &answer)
{
    // Every row counts: all accounts, deleted users included.
    const auto result = m_master.exec(lookup == Lookup::Name
            ? statements::extraUserIdsByName(m_master.dialect(), value)
            : statements::extraUserIdsByPassword(m_master.dialect(), value));
    if (!result.ok()) {
        answer.notices.append(ExtraUsersNotice {true, result.error.message()});
        return Taken::Failed;
    }
    for (const QVariantList &row : result.value.rows) {
        // The lookup's first column is taken as a user id; ids of 0 or less are not counted.
        const int id = row.value(0).toInt();
        // Editing user 5: ids {5} give No, ids {5, 9} give Yes; for a new user ownId is 0, so any
        // positive id counts.
        if (id > 0 && id != ownId)
            return Taken::Yes;
    }
    return Taken::No;
}

std::optional<ExtraUserSaveOutcome> ExtraUsersHost::checkCopy(
    const ExtraUserRecord &copy, const QString &name, ExtraUsersAnswer &answer)
{
    namespace width = statements::width;
    // Each before its lookup: the host would refuse a NUL in its own words.
    if (HasControlCharacter(name))
        return refuse(answer, ExtraUserField::Name, texts::controlCharacters(u"User Name"_s));
    if (name.size() < kMinLength)
        return refuse(answer, ExtraUserField::Name, texts::nameTooShort());
    if (name.size() > width::ExtraUserName)
        return refuse(
            answer, ExtraUserField::Name, texts::tooLong(u"User Name"_s, width::ExtraUserName));
    // The name is looked up only after all its local checks pass, and the password is not checked
    // until the name is free.
    switch (takenByOther(Lookup::Name, name, copy.ExtraUsersId, answer)) {
    case Taken::Failed:
        return ExtraUserSaveOutcome {ExtraUserSave::Failed};
    case Taken::Yes:
        return refuse(answer, ExtraUserField::Name, texts::userNameUnavailable());
    case Taken::No:
        break;
    }
    if (HasControlCharacter(copy.PWord))
        return refuse(answer, ExtraUserField::PWord, texts::controlCharacters(u"Pass Word"_s));
    // The minimum counts the trimmed password but the maximum counts it untrimmed, and save writes
    // it untrimmed: "   abc   " is refused as too short.
    if (copy.PWord.trimmed().size() < kMinLength)
        return refuse(answer, ExtraUserField::PWord, texts::passwordTooShort());
    if (copy.PWord.size() > width::ExtraUserPWord)
        return refuse(
            answer, ExtraUserField::PWord, texts::tooLong(u"Pass Word"_s, width::ExtraUserPWord));
    switch (takenByOther(Lookup::PWord, copy.PWord, copy.ExtraUsersId, answer)) {
    case Taken::Failed:
        return ExtraUserSaveOutcome {ExtraUserSave::Failed};
    case Taken::Yes:
        return refuse(answer, ExtraUserField::PWord, texts::passwordUnavailable());
    case Taken::No:
        break;
    }
    return std::nullopt;
}

ExtraUsersAnswer ExtraUsersHost::save(const ExtraUserRecord &copy)
{
    ExtraUsersAnswer answer;
    const QString name = copy.Name.trimmed();
    // A refusal or a failed lookup ends the step before anything is written.
    if (const auto refused = checkCopy(copy, name, answer)) {
        answer.outcome = *refused;
        return answer;
    }
    // Asked only after the checks pass, on the same session as the write.
    const auto now = m_clock(m_master);
    if (!now.ok())
        return fail(answer, true, now.error.message());
    const statements::ExtraUserValues values {
        name, copy.PWord, copy.Note, normalizedSecurityLevel(copy.SecurityLevel)};
    sql::HostError error;
    int savedId = copy.ExtraUsersId;
    if (copy.ExtraUsersId != 0) {
        // Keyed by the account too, so no other account's user can ever be changed.
        const auto changed = m_master.execNonQuery(statements::updateExtraUser(
            m_master.dialect(), copy.ExtraUsersId, m_customerId, values, now.value));
        error = changed.error;
        // A row count other than 1 means no row of this id and account was changed, reported as an
        // information notice.
        if (changed.ok() && changed.value != 1)
            return fail(answer, false, texts::extraUserGone());
    } else {
        const auto id = m_master.insertReturningId(
            statements::insertExtraUser(m_master.dialect(), m_customerId, values, now.value));
        error = id.error;
        // The returned id lets the relist below return to the row just inserted.
        savedId = int(id.value);
    }
    if (!error.ok()) {
        // Another client may have taken the name between the check and the write.
        if (error.kind == sql::HostErrorKind::Constraint
            && takenByOther(Lookup::Name, name, copy.ExtraUsersId, answer) == Taken::Yes) {
            answer.outcome = refuse(answer, ExtraUserField::Name, texts::userNameUnavailable());
            return answer;
        }
        return fail(answer, true, error.message());
    }
    answer.outcome = ExtraUserSaveOutcome {ExtraUserSave::Saved};
    // A failed relist here leaves the outcome Saved but adds a warning and no rows.
    relist(savedId, answer);
    return answer;
}

ExtraUsersAnswer ExtraUsersHost::remove(int extraUsersId)
{
    ExtraUsersAnswer answer;
    const auto now = m_clock(m_master);
    if (!now.ok())
        return fail(answer, true, now.error.message());
    const auto changed = m_master.execNonQuery(
        statements::deleteExtraUser(m_master.dialect(), extraUsersId, m_customerId, now.value));
    if (!changed.ok())
        return fail(answer, true, changed.error.message());
    if (changed.value != 1)
        fail(answer, false, texts::extraUserGone());
    else
        answer.outcome = ExtraUserSaveOutcome {ExtraUserSave::Saved};
    // Relisted on both paths so the grid shows the row's present state, with that row kept
    // current.
    relist(extraUsersId, answer);
    return answer;
}

} // namespace vellix
