#pragma once
// Levels in PostgreSQL, for several server instances behind a load balancer
// serving one community. Every statement is prepared once per connection;
// values travel as parameters, never inside SQL text.

#include <string>

#include "apps/beatpath-server/server/ConnectionPool.h"
#include "apps/beatpath-server/server/LevelStore.h"

namespace beatpath::server {

class PostgresConnection;

class PostgresLevelStore : public LevelStore {
 public:
  PostgresLevelStore(const std::string& url, std::size_t connections);
  ~PostgresLevelStore() override;

  int64_t Insert(const NewLevel& level) override;
  std::optional<std::string> Find(int64_t id) override;
  std::vector<RecentLevel> Recent(int limit) override;

 private:
  template <class Action>
  auto WithConnection(Action action);

  ConnectionPool<PostgresConnection> pool_;
};

}  // namespace beatpath::server
