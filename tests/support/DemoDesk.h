#pragma once

namespace testsupport {

// Signs a child process on to the demo company the way the launcher does
// for user 1 under menu 101, dated today, and opens the company connection:
// the start of every desk process that tests and benchmarks run beside
// each other.
void signOnDemoDesk();

} // namespace testsupport
