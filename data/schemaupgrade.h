#pragma once

class Connection;

// The schema's versions after the first (the one the schema files create). Each step brings a database
// from the version before it to its own; a new database takes every step.
namespace SchemaUpgrade {

inline constexpr int Current = 7;

// Inside the caller's transaction: the steps after version `from` up to `to`, and the version stored.
void run(Connection &db, int from, int to = Current);

} // namespace SchemaUpgrade
