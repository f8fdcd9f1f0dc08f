#include "app/ExtraUsersController.h"

#include "app/AccountTexts.h"
#include "data/LoginState.h"
#include "data/LoginStatements.h"
#include "data/dm10a.h"
#include "platform/ui/Prompter.h"

using namespace Qt::StringLiterals;

namespace vellix {

namespace {

constexpr int kMinLength = 6;

QDateTime dateOf(const QVariant &value)
{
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
    row.SecurityLevel = level.isNull() ? 0 : level.toInt();
    row.DateAdded = dateOf(rows.value(i, u"DateAdded"));
    row.DateEdited = dateOf(rows.value(i, u"DateEdited"));
    row.DateDeleted = dateOf(rows.value(i, u"DateDeleted"));
    row.Note = rows.value(i, u"Note").toString();
    return row;
}

} // namespace

ExtraUsersController::ExtraUsersController(Tdm10 &dm10, int customerId, Prompter &prompter)
    : m_dm10(dm10)
    , m_customerId(customerId)
    , m_prompter(prompter)
{ }

QString ExtraUsersController::levelText(int level)
{
    return levelTexts().at(normalizedSecurityLevel(level) - 1);
}

QStringList ExtraUsersController::levelTexts()
{
    return {QStringLiteral("Unlimited"), QStringLiteral("ScanAndPost/Viewer/Viewer Notes"),
        QStringLiteral("Viewer Only")};
}

bool ExtraUsersController::reload()
{
    const ExtraUserRow *now = current();
    return reloadAt(now ? now->ExtraUsersId : 0);
}

bool ExtraUsersController::reloadAt(int currentId)
{
    sql::HostSession &master = m_dm10.ADOConnection1();
    const auto result = master.exec(statements::extraUsersOf(master.dialect(), m_customerId));
    if (!result.ok())
        return showHostError(result.error.message());
    QList<ExtraUserRow> rows;
    rows.reserve(result.value.size());
    for (qsizetype i = 0; i < result.value.size(); ++i)
        rows.append(rowOf(result.value, i));
    setRows(std::move(rows), currentId);
    return true;
}

void ExtraUsersController::setRows(QList<ExtraUserRow> rows, int currentId)
{
    m_rows = std::move(rows);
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
    m_current = row >= 0 && row < m_rows.size() ? row : -1;
}

const ExtraUserRow *ExtraUsersController::current() const
{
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
    copy.SecurityLevel = quint16(normalizedSecurityLevel(row.SecurityLevel));
    m_dm10.mdExtraUsers = copy;
    return true;
}

void ExtraUsersController::cancelEdit()
{
    m_dm10.mdExtraUsers = ExtraUserRecord {};
}

ExtraUsersController::Taken ExtraUsersController::takenByOther(
    Lookup lookup, const QString &value, int ownId)
{
    sql::HostSession &master = m_dm10.ADOConnection1();
    // Every row counts: all accounts, deleted users included.
    const auto result = master.exec(lookup == Lookup::Name
            ? statements::extraUserIdsByName(master.dialect(), value)
            : statements::extraUserIdsByPassword(master.dialect(), value));
    if (!result.ok()) {
        showHostError(result.error.message());
        return Taken::Failed;
    }
    for (const QVariantList &row : result.value.rows) {
        const int id = row.value(0).toInt();
        if (id > 0 && id != ownId)
            return Taken::Yes;
    }
    return Taken::No;
}

bool ExtraUsersController::showHostError(const QString &message)
{
    m_prompter.warning(message);
    return false;
}

ExtraUserSaveOutcome ExtraUsersController::saveEdit()
{
    using Outcome = ExtraUserSaveOutcome;
    ExtraUserRecord &copy = m_dm10.mdExtraUsers;
    const QString name = copy.Name.trimmed();
    if (name.size() < kMinLength) {
        m_prompter.information(texts::nameTooShort());
        return Outcome {ExtraUserSave::Refused, ExtraUserField::Name};
    }
    if (name.size() > statements::width::ExtraUserName) {
        m_prompter.information(texts::tooLong(u"User Name"_s, statements::width::ExtraUserName));
        return Outcome {ExtraUserSave::Refused, ExtraUserField::Name};
    }
    switch (takenByOther(Lookup::Name, name, copy.ExtraUsersId)) {
    case Taken::Failed:
        return Outcome {ExtraUserSave::Failed};
    case Taken::Yes:
        m_prompter.information(texts::userNameUnavailable());
        return Outcome {ExtraUserSave::Refused, ExtraUserField::Name};
    case Taken::No:
        break;
    }
    if (copy.PWord.trimmed().size() < kMinLength) {
        m_prompter.information(texts::passwordTooShort());
        return Outcome {ExtraUserSave::Refused, ExtraUserField::PWord};
    }
    if (copy.PWord.size() > statements::width::ExtraUserPWord) {
        m_prompter.information(texts::tooLong(u"Pass Word"_s, statements::width::ExtraUserPWord));
        return Outcome {ExtraUserSave::Refused, ExtraUserField::PWord};
    }
    switch (takenByOther(Lookup::PWord, copy.PWord, copy.ExtraUsersId)) {
    case Taken::Failed:
        return Outcome {ExtraUserSave::Failed};
    case Taken::Yes:
        m_prompter.information(texts::passwordUnavailable());
        return Outcome {ExtraUserSave::Refused, ExtraUserField::PWord};
    case Taken::No:
        break;
    }

    const auto now = m_dm10.serverTime();
    if (!now.ok()) {
        showHostError(now.error.message());
        return Outcome {ExtraUserSave::Failed};
    }
    copy.Name = name;
    const statements::ExtraUserValues values {
        name, copy.PWord, copy.Note, normalizedSecurityLevel(copy.SecurityLevel)};
    sql::HostSession &master = m_dm10.ADOConnection1();
    sql::HostError error;
    int savedId = copy.ExtraUsersId;
    if (copy.ExtraUsersId != 0) {
        // Keyed by the account too, so no other account's user can ever be changed.
        const auto changed = master.execNonQuery(statements::updateExtraUser(
            master.dialect(), copy.ExtraUsersId, m_customerId, values, now.value));
        error = changed.error;
        if (changed.ok() && changed.value != 1) {
            m_prompter.information(texts::extraUserGone());
            return Outcome {ExtraUserSave::Failed};
        }
    } else {
        const auto id = master.insertReturningId(
            statements::insertExtraUser(master.dialect(), m_customerId, values, now.value));
        error = id.error;
        savedId = int(id.value);
    }
    if (!error.ok()) {
        // Another client may have taken the name between the check and the write.
        if (error.kind == sql::HostErrorKind::Constraint
            && takenByOther(Lookup::Name, name, copy.ExtraUsersId) == Taken::Yes) {
            m_prompter.information(texts::userNameUnavailable());
            return Outcome {ExtraUserSave::Refused, ExtraUserField::Name};
        }
        showHostError(error.message());
        return Outcome {ExtraUserSave::Failed};
    }

    m_dm10.mdExtraUsers = ExtraUserRecord {};
    reloadAt(savedId);
    return Outcome {ExtraUserSave::Saved};
}

bool ExtraUsersController::deleteCurrent()
{
    if (!editDeleteEnabled())
        return false;
    const ExtraUserRow row = *current();
    if (!m_prompter.askYesNo(texts::deleteUserQuestion(row.Name)))
        return false;
    const auto now = m_dm10.serverTime();
    if (!now.ok())
        return showHostError(now.error.message());
    sql::HostSession &master = m_dm10.ADOConnection1();
    const auto changed = master.execNonQuery(
        statements::deleteExtraUser(master.dialect(), row.ExtraUsersId, m_customerId, now.value));
    if (!changed.ok())
        return showHostError(changed.error.message());
    if (changed.value != 1) {
        m_prompter.information(texts::extraUserGone());
        reloadAt(row.ExtraUsersId);
        return false;
    }
    reloadAt(row.ExtraUsersId);
    return true;
}

void ExtraUsersController::closeAll()
{
    m_rows.clear();
    m_current = -1;
    m_dm10.mdExtraUsers = ExtraUserRecord {};
}

} // namespace vellix
