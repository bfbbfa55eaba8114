// A PostgreSQL cluster of the test's own, with PostGIS: made with initdb in a temporary
// directory, served on a Unix socket there (no TCP port), stopped and removed at the end.
// As root, the server runs as the postgres user, as PostgreSQL insists.
#pragma once

#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "export/exportrun.h"

namespace kirvo::test {

class PgCluster {
 public:
  PgCluster() {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/usr/lib/postgresql", ec)) {
      if (fs::exists(e.path() / "bin/initdb") && e.path().string() > bin_)
        bin_ = (e.path() / "bin").string();
    }
    if (bin_.empty()) return;
    sock_ = (dir_ / "sock").string();
    data_ = (dir_ / "data").string();
    fs::create_directories(sock_);
    if (geteuid() == 0) {
      const passwd* pw = getpwnam("postgres");
      if (!pw) return;
      as_ = {"runuser", "-u", "postgres", "--"};
      for (const std::string& p : {dir_.str(), sock_})
        if (::chown(p.c_str(), pw->pw_uid, pw->pw_gid) != 0) return;
    }
    port_ = std::to_string(40000 + getpid() % 20000);
    if (server({bin_ + "/initdb", "-D", data_, "-A", "trust", "-U", "kirvo", "--no-sync"}).status !=
        0)
      return;
    ProgramRun start = server(
        {bin_ + "/pg_ctl", "-D", data_, "-l", data_ + "/../server.log", "-o",
         "-k " + sock_ + " -p " + port_ + " -c listen_addresses='' -c fsync=off", "-w", "start"});
    if (start.status != 0) return;
    running_ = true;
    ready_ = sql("postgres", "CREATE DATABASE storms").status == 0 &&
             sql("storms", "CREATE EXTENSION postgis").status == 0;
  }
  ~PgCluster() {
    if (running_) server({bin_ + "/pg_ctl", "-D", data_, "-m", "immediate", "-w", "stop"});
  }
  PgCluster(const PgCluster&) = delete;
  PgCluster& operator=(const PgCluster&) = delete;

  bool ready() const { return ready_; }
  std::string why() const {
    return bin_.empty() ? "no PostgreSQL server installed (postgresql, postgis)"
                        : "the test's cluster did not start: " + readFile(dir_ / "server.log");
  }
  // The connection for GDAL, with a password the trust login ignores (and that no message
  // may show).
  std::string connection() const {
    return "PG:dbname=storms host=" + sock_ + " port=" + port_ + " user=kirvo password=s3cr3t";
  }
  // A query's rows, "a|b" each, through psql.
  ProgramRun sql(const std::string& db, const std::string& query) const {
    return runProgram({"psql", "-X", "-q", "-At", "-v", "ON_ERROR_STOP=1", "-h", sock_, "-p", port_,
                       "-U", "kirvo", "-d", db, "-c", query});
  }
  std::string value(const std::string& query) const {
    std::string out = sql("storms", query).out;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }

 private:
  ProgramRun server(std::vector<std::string> argv) const {
    argv.insert(argv.begin(), as_.begin(), as_.end());
    return runProgram(argv);
  }

  TempDir dir_;
  std::string bin_, sock_, data_, port_;
  std::vector<std::string> as_;
  bool running_ = false, ready_ = false;
};

}  // namespace kirvo::test
