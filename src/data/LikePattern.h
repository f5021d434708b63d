#pragma once

#include <QString>

namespace data {

// Patterns for LIKE built from text a user typed: "%" and "_" in the text
// match only themselves, never any text. The statement names the escape
// character after the parameter, as in
//
//   "Where (Name Like :Name ESCAPE '\\')"  with  p.set("Name", likeContains(typed))
//
// which every engine reads the same way (data::ContainsFilter builds its
// patterns with these too).
QString likeEscaped(const QString &text);
QString likeContains(const QString &text);
QString likeStartsWith(const QString &text);
QString likeEndsWith(const QString &text);

} // namespace data
