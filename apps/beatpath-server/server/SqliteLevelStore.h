#pragma once
// Levels in one SQLite file in WAL mode: readers never wait for the writer,
// and each upload commits with a full sync before its ID is returned.

#include <mutex>
#include <string>

#include "apps/beatpath-server/server/ConnectionPool.h"
#include "apps/beatpath-server/server/LevelStore.h"

struct sqlite3;

namespace beatpath::server {

class SqliteConnection;

class SqliteLevelStore : public LevelStore {
 public:
  SqliteLevelStore(const std::string& path, std::size_t readers);
  ~SqliteLevelStore() override;

  int64_t Insert(const NewLevel& level) override;
  std::optional<std::string> Find(int64_t id) override;
  std::vector<RecentLevel> Recent(int limit) override;

 private:
  std::string path_;
  std::mutex writerMutex_;
  std::unique_ptr<SqliteConnection> writer_;
  ConnectionPool<SqliteConnection> readers_;
};

}  // namespace beatpath::server
