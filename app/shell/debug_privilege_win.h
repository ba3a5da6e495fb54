#pragma once

// Enables SeDebugPrivilege in the process token, so that the program can end a
// sensor server that another session or an earlier elevated run left behind. True
// when the adjustment left no error; the caller goes on either way.
bool EnableDebugPrivilege();
