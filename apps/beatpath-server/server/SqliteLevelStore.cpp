/*
 * Keeps levels in one SQLite file, with a single connection for writing and a pool of connections
 * for reading. Insert takes writerMutex_ and uses the writer; Find and Recent borrow a reader, so
 * reads can go on while a level is stored. The writer must be opened first, because it creates the
 * file and the table that the readers' statements are prepared against. Errors in a read become
 * StoreError, and the reader that threw is marked broken whatever the cause.
 */
#include "apps/beatpath-server/server/SqliteLevelStore.h"

#include <chrono>

#include <sqlite3.h>

namespace beatpath::server {

// One open database handle with its prepared statements.
class SqliteConnection {
 public:
  SqliteConnection(const std::string& path, bool writer) {
    // NOMUTEX leaves out SQLite's own locking of the handle, so a connection may serve only one
    // thread at a time. Without CREATE, a reader fails on a missing file instead of making an
    // empty one.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (writer ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
      // SQLite usually hands back a handle even when opening fails; it holds the message and still
      // has to be closed.
      std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      db_ = nullptr;
      throw StoreError("cannot open SQLite database " + path + ": " + message);
    }
    sqlite3_busy_timeout(db_, 10000);
    if (writer) {
      // Write-ahead logging lets readers work during a commit; FULL syncs the log at each commit.
      Exec("PRAGMA journal_mode=WAL");
      Exec("PRAGMA synchronous=FULL");
      Exec(
          "CREATE TABLE IF NOT EXISTS levels ("
          " id INTEGER PRIMARY KEY AUTOINCREMENT,"
          " name TEXT NOT NULL,"
          " author TEXT NOT NULL,"
          " difficulty INTEGER NOT NULL,"
          " body TEXT NOT NULL,"
          " uploaded_at INTEGER NOT NULL)");
      // Each role prepares only its own statements. The rest stay null, so Find and Recent must
      // not be called on the writer, nor Insert on a reader.
      insert_ = Prepare("INSERT INTO levels (name, author, difficulty, body, uploaded_at) VALUES (?, ?, ?, ?, ?)");
    } else {
      find_ = Prepare("SELECT body FROM levels WHERE id = ?");
      recent_ = Prepare("SELECT id, name, author, difficulty FROM levels ORDER BY id DESC LIMIT ?");
    }
  }

  ~SqliteConnection() {
    // Statements go first, since sqlite3_close refuses a handle that still has some. Finalizing
    // null does nothing.
    for (sqlite3_stmt* s : {insert_, find_, recent_}) sqlite3_finalize(s);
    sqlite3_close(db_);
  }

  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  int64_t Insert(const NewLevel& level) {
    // The next ID must still fit the game's 32-bit level IDs.
    sqlite3_stmt* s = insert_;
    sqlite3_reset(s);
    Bind(s, 1, level.name);
    Bind(s, 2, level.author);
    sqlite3_bind_int(s, 3, level.difficulty);
    Bind(s, 4, level.json);
    sqlite3_bind_int64(s, 5, std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count());
    int rc = sqlite3_step(s);
    // Reset right after the step, on success or failure, so that the statement is ready for the
    // next insert; rc keeps the outcome.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (rc != SQLITE_DONE) Fail("storing a level");
    int64_t id = sqlite3_last_insert_rowid(db_);
    // AUTOINCREMENT does not hand out a used ID again, so once past the limit later inserts end
    // here too.
    if (id > kMaxLevelId) {
      sqlite3_stmt* undo = Prepare("DELETE FROM levels WHERE id = ?");
      sqlite3_bind_int64(undo, 1, id);
      sqlite3_step(undo);
      sqlite3_finalize(undo);
      throw StoreError("level IDs are used up");
    }
    return id;
  }

  std::optional<std::string> Find(int64_t id) {
    sqlite3_stmt* s = find_;
    sqlite3_reset(s);
    sqlite3_bind_int64(s, 1, id);
    int rc = sqlite3_step(s);
    std::optional<std::string> result;
    if (rc == SQLITE_ROW) {
      auto text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      // Copied before the reset below, which invalidates the pointer. The text is fetched before
      // its byte count, the order SQLite recommends.
      result.emplace(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
    } else if (rc != SQLITE_DONE) {
      sqlite3_reset(s);
      Fail("reading a level");
    }
    sqlite3_reset(s);
    return result;
  }

  std::vector<RecentLevel> Recent(int limit) {
    sqlite3_stmt* s = recent_;
    sqlite3_reset(s);
    sqlite3_bind_int(s, 1, limit);
    std::vector<RecentLevel> out;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      RecentLevel level;
      level.id = sqlite3_column_int64(s, 0);
      level.name = Text(s, 1);
      level.author = Text(s, 2);
      level.difficulty = sqlite3_column_int(s, 3);
      out.push_back(std::move(level));
    }
    sqlite3_reset(s);
    // The loop also ends on an error, and the rows read so far are then dropped.
    if (rc != SQLITE_DONE) Fail("listing recent levels");
    return out;
  }

 private:
  static std::string Text(sqlite3_stmt* s, int column) {
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(s, column))) : std::string();
  }

  static void Bind(sqlite3_stmt* s, int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite take its own copy during the call.
    sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }

  // Only constant statements of this file go through here, never input.
  void Exec(const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
      std::string text = message ? message : "unknown error";
      sqlite3_free(message);
      throw StoreError("SQLite: " + text);
    }
  }

  sqlite3_stmt* Prepare(const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK) Fail("preparing a statement");
    return s;
  }

  [[noreturn]] void Fail(const char* what) {
    throw StoreError(std::string("SQLite error while ") + what + ": " + sqlite3_errmsg(db_));
  }

  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* find_ = nullptr;
  sqlite3_stmt* recent_ = nullptr;
};

// Members are initialised in the order the class declares them, not the order written here, so
// writer_ has to be declared ahead of readers_.
SqliteLevelStore::SqliteLevelStore(const std::string& path, std::size_t readers)
    : path_(path),
      writer_(std::make_unique<SqliteConnection>(path, true)),
      readers_(readers, [path] { return std::make_unique<SqliteConnection>(path, false); }) {}

SqliteLevelStore::~SqliteLevelStore() = default;

int64_t SqliteLevelStore::Insert(const NewLevel& level) {
  // Also keeps the insert and the read of last_insert_rowid together; another insert in between
  // would change the ID returned.
  std::lock_guard lock(writerMutex_);
  return writer_->Insert(level);
}

std::optional<std::string> SqliteLevelStore::Find(int64_t id) {
  auto connection = readers_.Borrow();
  try {
    return connection->Find(id);
  } catch (...) {
    connection.MarkBroken();
    throw;
  }
}

std::vector<RecentLevel> SqliteLevelStore::Recent(int limit) {
  auto connection = readers_.Borrow();
  try {
    return connection->Recent(limit);
  } catch (...) {
    connection.MarkBroken();
    throw;
  }
}

}  // namespace beatpath::server
