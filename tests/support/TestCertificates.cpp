/*
 * Drives the openssl command line to make a test authority and the server certificates, all in one
 * folder of the sandbox. Make runs the commands as a chain that stops at the first failure, and
 * MakeTestCertificates keeps its outcome for the life of the process. SandboxDir must already be
 * set when the first call comes.
 */
#include "support/TestCertificates.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "support/TestSandbox.h"

namespace jovtest {

namespace {

// Small P-256 keys: quick to make, and every TLS stack here takes them.
constexpr const char* kNewKey = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
constexpr const char* kServerNames = "subjectAltName=IP:127.0.0.1,DNS:localhost";

// True only when the shell reports exit status 0. The command's output is dropped, so callers
// learn that it failed but not why.
bool Run(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// These extensions are given to both commands that sign server.csr, so the valid and the expired
// certificate carry the same names. The flush makes a failed write show in the result.
bool WriteExtensions(const std::string& path) {
  std::ofstream out(path);
  out << kServerNames << "\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n";
  return static_cast<bool>(out.flush());
}

// The least the ca command needs: its database and serial files and a policy.
bool WriteAuthorityConfig(const std::string& dir) {
  // Opening the stream is enough to leave an empty database file.
  std::ofstream(dir + "/index.txt").flush();
  std::ofstream(dir + "/serial") << "01\n";
  std::ofstream out(dir + "/ca.cnf");
  out << "[ca]\ndefault_ca = test\n[test]\ndatabase = index.txt\nnew_certs_dir = .\n"
         "serial = serial\ndefault_md = sha256\npolicy = any\n[any]\ncommonName = supplied\n";
  return static_cast<bool>(out.flush());
}

std::optional<TestCertificates> Make(std::string& why) {
  if (!Run("command -v openssl")) {
    why = "openssl is not installed (Debian package openssl)";
    return std::nullopt;
  }
  const std::string dir = SandboxDir() + "/certificates";
  // The result is not checked: if the folder is missing, the cd before each openssl command fails
  // and ends the chain.
  mkdir(dir.c_str(), 0700);
  TestCertificates made{dir + "/authority.pem",   dir + "/server.pem",
                        dir + "/server.key",      dir + "/expired.pem",
                        dir + "/self-signed.pem", dir + "/self-signed.key"};
  // Each command runs in a new shell, so each needs its own cd for the relative file names to
  // work. The single quotes keep a path with spaces in one piece.
  const std::string openssl = "cd '" + dir + "' && openssl ";
  // The order matters: the authority and the request must exist before anything is signed, and the
  // extension and config files before the commands that read them.
  const bool ok =
      Run(openssl + "req -x509 " + kNewKey +
          " -keyout authority.key -out authority.pem -days 2 -subj '/CN=JOV Test Authority'"
          " -addext basicConstraints=critical,CA:TRUE"
          " -addext keyUsage=critical,keyCertSign,cRLSign") &&
      Run(openssl + "req " + kNewKey + " -keyout server.key -out server.csr -subj /CN=127.0.0.1") &&
      WriteExtensions(dir + "/server.ext") &&
      Run(openssl + "x509 -req -in server.csr -CA authority.pem -CAkey authority.key" +
          " -CAcreateserial -days 2 -extfile server.ext -out server.pem") &&
      WriteAuthorityConfig(dir) &&
      // Only the ca command dates a certificate in the past.
      Run(openssl + "ca -batch -config ca.cnf -in server.csr -out expired.pem" +
          " -startdate 20200101000000Z -enddate 20200102000000Z -extfile server.ext" +
          " -keyfile authority.key -cert authority.pem") &&
      Run(openssl + "req -x509 " + kNewKey +
          " -keyout self-signed.key -out self-signed.pem -days 2 -subj /CN=127.0.0.1 -addext " +
          kServerNames);
  if (!ok) {
    why = "openssl could not make the test certificates in " + dir;
    return std::nullopt;
  }
  return made;
}

}  // namespace

const TestCertificates* MakeTestCertificates(std::string& why) {
  // Declared before `made`, whose initialiser writes the reason into it. A failure is kept like a
  // success: later calls run no command and give the same reason again.
  static std::string failure;
  static const std::optional<TestCertificates> made = Make(failure);
  why = failure;
  return made ? &*made : nullptr;
}

}  // namespace jovtest
