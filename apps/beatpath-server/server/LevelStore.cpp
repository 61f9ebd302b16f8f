/*
 * Picks the database backend from the prefix of the location string and hands the whole string on
 * to it.
 */
#include "apps/beatpath-server/server/LevelStore.h"

#include "apps/beatpath-server/server/PostgresLevelStore.h"
#include "apps/beatpath-server/server/SqliteLevelStore.h"

namespace beatpath::server {

bool IsPostgresLocation(const std::string& location) {
  // A backward search from position 0 can match only at the start, so this is a case-sensitive
  // prefix test.
  return location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0;
}

std::unique_ptr<LevelStore> OpenLevelStore(const std::string& location, std::size_t connections) {
  if (IsPostgresLocation(location)) return std::make_unique<PostgresLevelStore>(location, connections);
  return std::make_unique<SqliteLevelStore>(location, connections);
}

}  // namespace beatpath::server
