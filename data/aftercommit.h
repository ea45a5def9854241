#pragma once

#include <functional>

class TformDbMain;

// Runs f once the outermost transaction of db has committed (at once outside a transaction); dropped
// when it rolls back. The owners of the ledgers announce their changes so: never work that was undone.
void afterCommit(TformDbMain &db, std::function<void()> f);
