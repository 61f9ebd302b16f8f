/*
 * Stores levels in one PostgreSQL table and reads them back by ID or as a newest-first list. Each
 * public call borrows a connection from the pool through WithConnection and runs one prepared
 * statement on it. A connection creates the table and prepares its statements while it is being
 * constructed, so a borrowed one is ready for use. Failed statements surface as StoreError, and a
 * connection that libpq then reports as down is marked broken.
 */
#include "apps/beatpath-server/server/PostgresLevelStore.h"

#include <chrono>
#include <cstdlib>

#include <libpq-fe.h>

namespace beatpath::server {
namespace {

// Serialises schema creation between instances that start at the same time.
constexpr const char* kSchemaLockKey = "7266915514";

// Frees the result on every way out, including the throw in Fail. PQclear accepts null, which
// libpq returns when it cannot produce a result.
struct ResultGuard {
  PGresult* result;
  ~ResultGuard() { PQclear(result); }
};

}  // namespace

class PostgresConnection {
 public:
  explicit PostgresConnection(const std::string& url) {
    connection_ = PQconnectdb(url.c_str());
    if (PQstatus(connection_) != CONNECTION_OK) {
      std::string message = PQerrorMessage(connection_);
      PQfinish(connection_);
      // The message names host and database but not the password.
      throw StoreError("cannot connect to PostgreSQL: " + message);
    }
    // "relation already exists" notices are expected on every start.
    PQsetNoticeProcessor(connection_, [](void*, const char*) {}, nullptr);
    // A constructor that throws never gets its destructor run, so the connection must be closed
    // here by hand.
    try {
      Setup();
    } catch (...) {
      PQfinish(connection_);
      throw;
    }
  }

  void Setup() {
    // The lock belongs to the session, not to a transaction, so it spans the separate CREATE TABLE
    // command. Two sessions creating the table at once can collide even with IF NOT EXISTS. If
    // creation throws, closing the connection releases the lock.
    Command("SELECT pg_advisory_lock(" + std::string(kSchemaLockKey) + ")");
    Command(
        "CREATE TABLE IF NOT EXISTS levels ("
        " id SERIAL PRIMARY KEY,"
        " name TEXT NOT NULL,"
        " author TEXT NOT NULL,"
        " difficulty INTEGER NOT NULL,"
        " body TEXT NOT NULL,"
        " uploaded_at BIGINT NOT NULL)");
    Command("SELECT pg_advisory_unlock(" + std::string(kSchemaLockKey) + ")");
    // Preparing needs the table to exist, so this follows its creation. Prepared names live per
    // session, which is why each new connection repeats it.
    Prepare("bp_insert",
            "INSERT INTO levels (name, author, difficulty, body, uploaded_at)"
            " VALUES ($1, $2, $3::integer, $4, $5::bigint) RETURNING id",
            5);
    Prepare("bp_find", "SELECT body FROM levels WHERE id = $1::integer", 1);
    Prepare("bp_recent", "SELECT id, name, author, difficulty FROM levels ORDER BY id DESC LIMIT $1::integer", 1);
  }

  ~PostgresConnection() { PQfinish(connection_); }
  PostgresConnection(const PostgresConnection&) = delete;
  PostgresConnection& operator=(const PostgresConnection&) = delete;

  int64_t Insert(const NewLevel& level) {
    std::string difficulty = std::to_string(level.difficulty);
    std::string now = std::to_string(std::chrono::duration_cast<std::chrono::seconds>(
                                         std::chrono::system_clock::now().time_since_epoch())
                                         .count());
    // Only pointers are passed on, so the strings they point into must outlive Execute.
    const char* values[5] = {level.name.c_str(), level.author.c_str(), difficulty.c_str(), level.json.c_str(),
                             now.c_str()};
    ResultGuard r{Execute("bp_insert", 5, values)};
    // RETURNING makes the INSERT yield a row, so success is PGRES_TUPLES_OK rather than
    // PGRES_COMMAND_OK.
    if (PQresultStatus(r.result) != PGRES_TUPLES_OK || PQntuples(r.result) != 1) Fail("storing a level", r.result);
    return std::strtoll(PQgetvalue(r.result, 0, 0), nullptr, 10);
  }

  std::optional<std::string> Find(int64_t id) {
    std::string key = std::to_string(id);
    const char* values[1] = {key.c_str()};
    ResultGuard r{Execute("bp_find", 1, values)};
    if (PQresultStatus(r.result) != PGRES_TUPLES_OK) Fail("reading a level", r.result);
    if (PQntuples(r.result) == 0) return std::nullopt;
    return std::string(PQgetvalue(r.result, 0, 0), static_cast<std::size_t>(PQgetlength(r.result, 0, 0)));
  }

  std::vector<RecentLevel> Recent(int limit) {
    std::string count = std::to_string(limit);
    const char* values[1] = {count.c_str()};
    ResultGuard r{Execute("bp_recent", 1, values)};
    if (PQresultStatus(r.result) != PGRES_TUPLES_OK) Fail("listing recent levels", r.result);
    std::vector<RecentLevel> out;
    int rows = PQntuples(r.result);
    out.reserve(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i) {
      RecentLevel level;
      level.id = std::strtoll(PQgetvalue(r.result, i, 0), nullptr, 10);
      level.name.assign(PQgetvalue(r.result, i, 1), static_cast<std::size_t>(PQgetlength(r.result, i, 1)));
      level.author.assign(PQgetvalue(r.result, i, 2), static_cast<std::size_t>(PQgetlength(r.result, i, 2)));
      level.difficulty = std::atoi(PQgetvalue(r.result, i, 3));
      out.push_back(std::move(level));
    }
    return out;
  }

  bool Healthy() const { return PQstatus(connection_) == CONNECTION_OK; }

 private:
  PGresult* Execute(const char* statement, int count, const char* const* values) {
    // Null lengths and formats mean text parameters ending in a NUL, and the final 0 asks for text
    // results, hence the strtoll and atoi in the callers.
    return PQexecPrepared(connection_, statement, count, values, nullptr, nullptr, 0);
  }

  // Constant statements of this file only.
  void Command(const std::string& sql) {
    ResultGuard r{PQexec(connection_, sql.c_str())};
    auto status = PQresultStatus(r.result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) Fail("setting up the schema", r.result);
  }

  void Prepare(const char* name, const char* sql, int parameters) {
    ResultGuard r{PQprepare(connection_, name, sql, parameters, nullptr)};
    if (PQresultStatus(r.result) != PGRES_COMMAND_OK) Fail("preparing a statement", r.result);
  }

  [[noreturn]] void Fail(const char* what, PGresult* result) {
    // The text is copied out first, since unwinding clears the result. A null result carries no
    // message, so the connection's own is used.
    std::string message = result ? PQresultErrorMessage(result) : "";
    if (message.empty()) message = PQerrorMessage(connection_);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    throw StoreError(std::string("PostgreSQL error while ") + what + ": " + message);
  }

  PGconn* connection_ = nullptr;
};

PostgresLevelStore::PostgresLevelStore(const std::string& url, std::size_t connections)
    : pool_(connections, [url] { return std::make_unique<PostgresConnection>(url); }) {
  // Connect once now so that a wrong URL stops the server at start.
  auto lease = pool_.Borrow();
}

// Defined here because the pool needs the complete PostgresConnection, which the header only
// forward-declares.
PostgresLevelStore::~PostgresLevelStore() = default;

// The return type is deduced, so this must stand above its callers in the file. An error that
// leaves the session up keeps the connection; the exception reaches the caller either way.
template <class Action>
auto PostgresLevelStore::WithConnection(Action action) {
  auto lease = pool_.Borrow();
  try {
    return action(*lease);
  } catch (...) {
    // A failed statement may mean a lost connection: open a fresh one next time.
    if (!lease->Healthy()) lease.MarkBroken();
    throw;
  }
}

int64_t PostgresLevelStore::Insert(const NewLevel& level) {
  return WithConnection([&](PostgresConnection& c) { return c.Insert(level); });
}

std::optional<std::string> PostgresLevelStore::Find(int64_t id) {
  return WithConnection([&](PostgresConnection& c) { return c.Find(id); });
}

std::vector<RecentLevel> PostgresLevelStore::Recent(int limit) {
  return WithConnection([&](PostgresConnection& c) { return c.Recent(limit); });
}

}  // namespace beatpath::server
