#pragma once

#include <QString>

namespace vellix {

/// Cuts a money value to whole cents after adding 0.006, computed in extended precision so the
/// figures match the ones customers have always been billed.
double RoundCents(double value);
/// The same rule on an extended-precision value, giving the whole number of cents.
long double RoundCentsWhole(long double value);

/// Puts "0" in front of text until it is length characters long.
QString PadLeftZeros(const QString &text, int length);

/// "#,##0": a whole number with "," between thousands, whatever the machine's locale.
QString FormatCount(qint64 value);

/// Bytes available to this user and total bytes of the file system holding folder. On failure
/// both are -1 and the result is false.
bool DriveFreeSpace(const QString &folder, qint64 &freeBytes, qint64 &totalBytes);

/// True when a probe file cannot be created, closed and deleted in folder (also when the folder
/// does not exist).
bool DriveIsReadOnly(const QString &folder);

/// The machine's host name; empty on failure.
QString LocalComputerName();

/// Name of the user the program runs as; "Unknown" on failure.
QString CurrentWindowsUser();

/// The first IPv4 address of an interface that is up and not loopback, in dotted form; empty
/// when there is none (a loopback address does not identify this computer to anyone).
QString LocalIpAddress();

/// Moves a file or folder, or the files (never folders) matching a "*"/"?" pattern in the last
/// path component, to the desktop trash. True when everything matched was moved; a pattern
/// that matches nothing in an existing folder counts as success.
bool DeleteToRecycleBin(const QString &pathOrPattern);

/// True when every character is an ASCII letter, digit, "-", "." or "_" (the empty text too).
bool IsEmailPartValid(const QString &text);

/// A plain test of "local@domain.tld": one split at the first "@", both parts non-empty and made
/// of IsEmailPartValid characters, and at least two characters after the domain's first ".".
bool IsValidEmail(const QString &text);

} // namespace vellix
