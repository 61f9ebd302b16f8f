#pragma once
// Where uploaded levels live. Levels are never changed once stored, and an
// ID is handed out only after the level is durably committed, so every
// acknowledged upload survives a crash or a kill.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace beatpath::server {

// Any failure of the database (unreachable, full, corrupt); the HTTP layer
// answers it with status 500.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct NewLevel {
  std::string name;
  std::string author;
  int difficulty = 0;
  std::string json;  // the level JSON served by downloads
};

struct RecentLevel {
  int64_t id = 0;
  std::string name;
  std::string author;
  int difficulty = 0;
};

class LevelStore {
 public:
  virtual ~LevelStore() = default;
  // Stores the level and returns its new ID (1, 2, 3, ...; at most 2^31-1
  // because the game reads IDs as 32-bit integers).
  virtual int64_t Insert(const NewLevel& level) = 0;
  // The level JSON of `id`, or nothing when no such level exists.
  virtual std::optional<std::string> Find(int64_t id) = 0;
  // The `limit` newest levels, newest first.
  virtual std::vector<RecentLevel> Recent(int limit) = 0;
  // Throws StoreError unless the database answers a trivial query.
  virtual void Ping() { Recent(1); }
};

// Opens the store named by `location`: a postgresql:// (or postgres://) URL
// selects PostgreSQL, anything else is an SQLite file path. `connections`
// bounds the pool of database connections. Throws StoreError.
std::unique_ptr<LevelStore> OpenLevelStore(const std::string& location, std::size_t connections);

bool IsPostgresLocation(const std::string& location);

inline constexpr int64_t kMaxLevelId = 2147483647;

}  // namespace beatpath::server
