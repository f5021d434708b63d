#pragma once

namespace framework {

// Writes what the focused editor holds into its field before a save or a
// cancel reads the record: a number, text or date edit posts its text, a
// code edit resolves its code (the row saved is the one whose code is on
// screen), a combo edit posts its text. Editors that are not bound do
// nothing. A line grid's open cell is written by DocumentGrid::commitEditor.
void postFocusedEditor();

} // namespace framework
