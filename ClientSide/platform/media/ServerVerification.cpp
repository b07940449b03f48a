/*
 * Wraps the TLS database a media source would use, so that the reason a certificate was refused
 * can be reported later. SetUpServerVerification picks the base database, puts a recording GObject
 * subclass around it and installs that on the source. Verifications then pass through the wrapper,
 * which stores the flags of a failed one in an atomic. ServerVerificationFailure reads that
 * atomic, possibly on another thread, and combines the masked locator with the wording for the
 * flags. Setup has to come first, as the failure query answers nullopt for a database of another
 * type.
 */
#include "platform/media/ServerVerification.h"

#include <atomic>

#include "platform/os/TrustedAuthorities.h"

namespace plat {

namespace {

// --- A GTlsDatabase that delegates to another and records failed verifications.

struct RecordingDatabase {
  // Must stay the first member: GObject treats a pointer to the instance as a pointer to its
  // parent, and the casts here rely on that shared address.
  GTlsDatabase parent;
  GTlsDatabase* inner;                  // owned; set once before the database is handed out
  // 0 means that no verification has failed.
  std::atomic<guint> refusedFlags;      // the flags of the last verification that failed
};

struct RecordingDatabaseClass {
  GTlsDatabaseClass parent;
};

// Generates recording_database_get_type and recording_database_parent_class, and finds the two
// init functions below by their names.
G_DEFINE_TYPE(RecordingDatabase, recording_database, G_TYPE_TLS_DATABASE)

GTlsDatabase* Inner(GTlsDatabase* self) { return reinterpret_cast<RecordingDatabase*>(self)->inner; }

GTlsCertificateFlags VerifyChain(GTlsDatabase* self, GTlsCertificate* chain, const gchar* purpose,
                                 GSocketConnectable* identity, GTlsInteraction* interaction,
                                 GTlsDatabaseVerifyFlags flags, GCancellable* cancellable, GError** error) {
  const GTlsCertificateFlags found =
      g_tls_database_verify_chain(Inner(self), chain, purpose, identity, interaction, flags, cancellable, error);
  // A success leaves the record alone, so an earlier failure stays readable; a later failure
  // replaces it rather than adding to it. Unknown authority followed by expired leaves only
  // expired.
  if (found != 0) reinterpret_cast<RecordingDatabase*>(self)->refusedFlags = found;
  return found;
}

// Handles are both made and resolved by the inner database, so one obtained here can be looked up
// again below.
gchar* CreateCertificateHandle(GTlsDatabase* self, GTlsCertificate* certificate) {
  return g_tls_database_create_certificate_handle(Inner(self), certificate);
}

GTlsCertificate* LookupCertificateForHandle(GTlsDatabase* self, const gchar* handle, GTlsInteraction* interaction,
                                            GTlsDatabaseLookupFlags flags, GCancellable* cancellable,
                                            GError** error) {
  return g_tls_database_lookup_certificate_for_handle(Inner(self), handle, interaction, flags, cancellable, error);
}

GTlsCertificate* LookupCertificateIssuer(GTlsDatabase* self, GTlsCertificate* certificate,
                                         GTlsInteraction* interaction, GTlsDatabaseLookupFlags flags,
                                         GCancellable* cancellable, GError** error) {
  return g_tls_database_lookup_certificate_issuer(Inner(self), certificate, interaction, flags, cancellable, error);
}

GList* LookupCertificatesIssuedBy(GTlsDatabase* self, GByteArray* issuer, GTlsInteraction* interaction,
                                  GTlsDatabaseLookupFlags flags, GCancellable* cancellable, GError** error) {
  return g_tls_database_lookup_certificates_issued_by(Inner(self), issuer, interaction, flags, cancellable, error);
}

void Finalize(GObject* object) {
  // Also copes with a null inner, as left by the init function.
  g_clear_object(&reinterpret_cast<RecordingDatabase*>(object)->inner);
  G_OBJECT_CLASS(recording_database_parent_class)->finalize(object);
}

// The asynchronous forms keep GTlsDatabase's own, which run these on a worker thread.
void recording_database_class_init(RecordingDatabaseClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = &Finalize;
  GTlsDatabaseClass* database = G_TLS_DATABASE_CLASS(klass);
  // The inherited asynchronous verification ends up in this override too, so its failures are
  // recorded as well.
  database->verify_chain = &VerifyChain;
  database->create_certificate_handle = &CreateCertificateHandle;
  database->lookup_certificate_for_handle = &LookupCertificateForHandle;
  database->lookup_certificate_issuer = &LookupCertificateIssuer;
  database->lookup_certificates_issued_by = &LookupCertificatesIssuedBy;
}

void recording_database_init(RecordingDatabase* self) {
  self->inner = nullptr;
  // GObject hands over raw zeroed memory and runs no C++ constructors, so the atomic is
  // constructed in place.
  new (&self->refusedFlags) std::atomic<guint>(0);
}

// The database the source would verify with: the extra authorities' file when one is named
// (a source takes one database only, so it replaces the system's), else the system's. A file
// that does not load leaves the system's, which then refuses the servers only it vouches for.
GTlsDatabase* NewBaseDatabase() {
  if (const char* authorities = ExtraAuthoritiesFile()) {
    GError* error = nullptr;
    GTlsDatabase* database = g_tls_file_database_new(authorities, &error);
    if (error) g_error_free(error);
    if (database) return database;
  }
  // Like the file database, this comes with a reference the caller owns, so Finalize can release
  // either one.
  return g_tls_backend_get_default_database(g_tls_backend_get_default());
}

// The password shows as "***", as in the trace log.
std::string WithPasswordMasked(const std::string& locator) {
  // The flag makes the parser split the password from the user name; without it g_uri_get_password
  // would give null and nothing would be masked.
  GUri* uri = g_uri_parse(locator.c_str(), G_URI_FLAGS_HAS_PASSWORD, nullptr);
  if (!uri) return std::string();
  GUri* shown = uri;
  if (g_uri_get_password(uri))
    shown = g_uri_build_with_user(g_uri_get_flags(uri), g_uri_get_scheme(uri), g_uri_get_user(uri), "***",
                                  g_uri_get_auth_params(uri), g_uri_get_host(uri), g_uri_get_port(uri),
                                  g_uri_get_path(uri), g_uri_get_query(uri), g_uri_get_fragment(uri));
  GCharPtr text(g_uri_to_string(shown));
  // Without a password both names point to the same GUri, which must be released only once.
  if (shown != uri) g_uri_unref(shown);
  g_uri_unref(uri);
  return text ? text.get() : std::string();
}

}  // namespace

TlsDatabasePtr SetUpServerVerification(GstElement* source) {
  if (!g_object_class_find_property(G_OBJECT_GET_CLASS(source), "tls-database")) return nullptr;
  GTlsDatabase* base = NewBaseDatabase();
  if (!base) return nullptr;
  auto* recording = static_cast<RecordingDatabase*>(g_object_new(recording_database_get_type(), nullptr));
  // Set before the source sees the database, because the delegating calls use it without a null
  // check.
  recording->inner = base;
  TlsDatabasePtr database(&recording->parent);
  g_object_set(source, "tls-database", database.get(), nullptr);
  return database;
}

std::optional<std::string> ServerVerificationFailure(GTlsDatabase* database, const std::string& locator) {
  if (!database || !G_TYPE_CHECK_INSTANCE_TYPE(database, recording_database_get_type())) return std::nullopt;
  // Loaded once, so the zero test and the wording use the same flags even if another verification
  // fails meanwhile.
  const guint flags = reinterpret_cast<RecordingDatabase*>(database)->refusedFlags;
  if (flags == 0) return std::nullopt;
  const std::string shown = WithPasswordMasked(locator);
  return "TLS: the certificate of " + (shown.empty() ? std::string("the server") : shown) +
         " is not trusted: " + DescribeCertificateFlags(static_cast<GTlsCertificateFlags>(flags));
}

std::string DescribeCertificateFlags(GTlsCertificateFlags flags) {
  const struct {
    GTlsCertificateFlags flag;
    const char* words;
  } kinds[] = {
      {G_TLS_CERTIFICATE_UNKNOWN_CA, "it is signed by an unknown authority"},
      {G_TLS_CERTIFICATE_BAD_IDENTITY, "it was made for another host"},
      {G_TLS_CERTIFICATE_NOT_ACTIVATED, "it is not valid yet"},
      {G_TLS_CERTIFICATE_EXPIRED, "it has expired"},
      {G_TLS_CERTIFICATE_REVOKED, "it was revoked"},
      {G_TLS_CERTIFICATE_INSECURE, "its algorithm is insecure"},
      {G_TLS_CERTIFICATE_GENERIC_ERROR, "it could not be checked"},
  };
  std::string text;
  // Several flags are joined in table order: unknown authority with expired gives "it is signed by
  // an unknown authority; it has expired".
  for (const auto& kind : kinds)
    if (flags & kind.flag) text += (text.empty() ? "" : "; ") + std::string(kind.words);
  // Reached with no flags, or only flags that the table does not list.
  return text.empty() ? "it was refused" : text;
}

}  // namespace plat
