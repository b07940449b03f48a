#pragma once
// Certificates for the tests' TLS servers, made by Debian's openssl at test time (no private key
// is ever committed): a test authority, a certificate for 127.0.0.1 and localhost that it
// signed, one it signed for the same names that expired in 2020, and a self-signed one for the
// same names that nobody trusts. Made once per test
// process in the sandbox; call from the test thread.
#include <string>

namespace jovtest {

struct TestCertificates {
  std::string authority;  // the authority's certificate, PEM: what a test trusts (JOV_CA_FILE)
  std::string trustedCertificate;
  std::string trustedKey;
  std::string expiredCertificate;  // its key is trustedKey
  std::string untrustedCertificate;
  std::string untrustedKey;
};

// Null, with the reason in `why`, when openssl is missing or failed.
const TestCertificates* MakeTestCertificates(std::string& why);

}  // namespace jovtest
