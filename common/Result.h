#pragma once

#include <QString>

#include <type_traits>
#include <utility>

namespace vellix {

/// The status of an operation that either worked or failed for a reason the text explains.
/// Layers with failures a caller must tell apart use their own enum as the status instead.
enum class Status { Ok, Failed };

/// Nothing: the value of a result that only reports how the operation went.
struct None
{
    friend bool operator==(None, None) = default;
};

/// How an operation ended: a status, the text to show when it did not work, and the value it
/// produced. `S` is an enum whose `Ok` member means success. Returned by value, never through an
/// out-parameter; the caller checks it.
template<typename T = None, typename S = Status>
struct [[nodiscard]] Result
{
    static_assert(std::is_enum_v<S>, "the status of a result is an enum with an Ok member");

    S status = S::Ok;
    QString text;
    T value {};

    bool ok() const { return status == S::Ok; }
    explicit operator bool() const { return ok(); }

    static Result success(T v = T {}) { return Result {S::Ok, QString(), std::move(v)}; }
    static Result failure(S s, QString why) { return Result {s, std::move(why), T {}}; }
    static Result failure(QString why) requires std::is_same_v<S, Status>
    {
        return Result {Status::Failed, std::move(why), T {}};
    }

    /// The same failure carrying another kind of value, to pass it up unchanged.
    template<typename U>
    Result<U, S> as() const
    {
        return Result<U, S> {status, text, U {}};
    }
};

} // namespace vellix
