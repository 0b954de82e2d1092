#pragma once

#include <QString>

namespace vardelle {

// The user's own Vardelle folder, where a program started from a launcher
// works: its ru/ holds the user's copies of the phrase lists, and the CSV
// files are saved in it. The program's own lists are never written; a user's
// file is never replaced.

// <documents>/Vardelle, the documents folder as the system's standard
// locations give it (on Linux the XDG one, on Windows the known folder).
QString UserFolder();

// Where the program's own lists are: a folder named relative to the
// program's, as installed (VARDELLE_SHIPPED_LISTS).
QString ShippedListsFolder();

// Makes `folder` and its ru/ where they are missing (with the folders above
// them) and copies each of 1.txt … 6.txt from `shippedLists` into ru/ where
// that name is free. A copy is made under a name of its own and takes the
// list's name only where that is still free, so a copy cut short never
// passes for the list and a file put there meanwhile wins. Throws Failure:
// "Cannot create folder "<folder>". <reason>", "Cannot open file "<shipped
// list>". <reason>" or "Cannot create file "<list>". <reason>", each path
// absolute, in the system's spelling.
void FillUserFolder(const QString &folder, const QString &shippedLists);

// Fills `folder` and makes it the current folder; where either fails, throws
// as FillUserFolder does (or "Cannot open folder "<folder>". <reason>") and
// the current folder stays what it was.
void EnterUserFolder(const QString &folder, const QString &shippedLists);

// A start from a launcher: enters the user's folder, filled from the
// program's lists; a failure is shown in the error box, and the program goes
// on in the current folder.
void StartInUserFolder();

} // namespace vardelle
