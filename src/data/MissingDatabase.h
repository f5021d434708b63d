#pragma once

#include "DbError.h"

namespace data {

// The database a connection names is not there at all (no file, no schema
// on the server). Only this failure lets a set-up step make the database:
// one that is there but cannot be opened now (locked, read-only, damaged,
// server away) must never be replaced.
class MissingDatabase : public DbError {
public:
    using DbError::DbError;
};

} // namespace data
