// The mail object and its transports: the message text, the pickup folder,
// the checks made when the object is created and when it is sent.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <toml++/toml.h>

#include "eml.h"
#include "host/host_objects.h"
#include "host/mail_message.h"
#include "mail/mail.h"
#include "mail/message.h"

namespace qv::mail {
namespace {

namespace fs = std::filesystem;
using testing::BodyText;
using testing::DecodeHeader;
using testing::ParseEml;

constexpr std::time_t kSomeTime = 1796582494;  // Sun, 06 Dec 2026 18:41:34 UTC

class MailTest : public ::testing::Test {
 protected:
  MailTest() : dir_(fs::temp_directory_path() / ("qvtome-mail-" + std::to_string(::getpid()))) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    config_.outbox = (dir_ / "outbox").string();
    ConfigureMail(config_);
  }
  ~MailTest() override { fs::remove_all(dir_); }

  std::shared_ptr<MailMessage> Create() {
    struct NoSite : Server {
      std::string MapPath(const std::string&) override { return ""; }
    } server;
    return server.CreateObject("CDONTS.NewMail").ObjectAs<MailMessage>();
  }

  // The .eml files of the outbox, read whole.
  std::vector<std::string> Outbox() const {
    std::vector<std::string> texts;
    for (const auto& entry : fs::directory_iterator(dir_ / "outbox")) {
      if (!entry.is_regular_file()) continue;
      EXPECT_EQ(entry.path().extension(), ".eml");
      std::ifstream in(entry.path(), std::ios::binary);
      texts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return texts;
  }

  fs::path dir_;
  MailConfig config_;
};

TEST(MailMessageText, HeadersAreRfc5322AndEveryLineEndsInCrLf) {
  const ComposedMessage m = ComposeMessage(
      "qvTome <noreply@school.example>", "Tessa Teacher <teacher@school.example>; b@x.org",
      "Your password", "Dear Tessa,\nyour password is s3cret.\r\nBye\n", kSomeTime);
  EXPECT_TRUE(testing::AllLinesEndInCrLf(m.text));
  const testing::Eml eml = ParseEml(m.text);
  EXPECT_EQ(eml.Header("date"), "Sun, 06 Dec 2026 18:41:34 +0000");
  EXPECT_EQ(eml.Header("from"), "\"qvTome\" <noreply@school.example>");
  EXPECT_EQ(eml.Header("to"), "\"Tessa Teacher\" <teacher@school.example>, b@x.org");
  EXPECT_EQ(eml.Header("subject"), "Your password");
  EXPECT_EQ(eml.Header("mime-version"), "1.0");
  EXPECT_EQ(eml.Header("content-type"), "text/plain; charset=UTF-8");
  EXPECT_EQ(eml.Header("content-transfer-encoding"), "7bit");
  EXPECT_EQ(eml.Header("message-id"), m.message_id);
  EXPECT_TRUE(m.message_id.starts_with("<") && m.message_id.ends_with("@school.example>"));
  EXPECT_EQ(eml.body, "Dear Tessa,\r\nyour password is s3cret.\r\nBye\r\n\r\n");
  EXPECT_EQ(m.sender, "noreply@school.example");
  EXPECT_EQ(m.recipients, (std::vector<std::string>{"teacher@school.example", "b@x.org"}));
  EXPECT_NE(ComposeMessage("a@b.c", "d@e.f", "", "", kSomeTime).message_id,
            ComposeMessage("a@b.c", "d@e.f", "", "", kSomeTime).message_id);
}

TEST(MailMessageText, NonAsciiTextIsEncodedAndDecodesToWhatWasGiven) {
  const std::string subject =
      "Uw wachtwoord voor qvTome — één keer, ünïcödé " + std::string(40, 'x');
  const std::string body =
      "Beste Thérèse,\n.a line with a dot\nFrom here on\nend with space \n" + std::string(200, 'y');
  const ComposedMessage m = ComposeMessage("Jürgen <j@x.org>", "t@x.org", subject, body, kSomeTime);
  EXPECT_TRUE(testing::AllLinesEndInCrLf(m.text));
  for (size_t start = 0, end; (end = m.text.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    const std::string line = m.text.substr(start, end - start);
    EXPECT_LE(line.size(), 78u) << line;
    EXPECT_FALSE(line.starts_with(".")) << line;
    EXPECT_FALSE(line.starts_with("From ")) << line;
    for (unsigned char c : line) EXPECT_LT(c, 0x80) << line;
  }
  const testing::Eml eml = ParseEml(m.text);
  EXPECT_EQ(DecodeHeader(eml.Header("subject")), subject);
  EXPECT_EQ(DecodeHeader(eml.Header("from")), "Jürgen <j@x.org>");
  EXPECT_EQ(eml.Header("content-transfer-encoding"), "quoted-printable");
  std::string expected = body;
  for (size_t at = 0; (at = expected.find('\n', at)) != std::string::npos; at += 2) {
    expected.replace(at, 1, "\r\n");
  }
  EXPECT_EQ(BodyText(eml), expected + "\r\n");
}

TEST(MailMessageText, AddressesAreCheckedAndNamesQuoted) {
  const auto list = ParseAddressList(" \"Doe, John\" <john@x.org> ; a.b+c@d-e.example ,");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].name, "Doe, John");
  EXPECT_EQ(list[0].address, "john@x.org");
  EXPECT_EQ(list[1].address, "a.b+c@d-e.example");
  EXPECT_EQ(
      ParseEml(ComposeMessage("a@b.c", "Say \"hi\" <d@e.f>", "", "", kSomeTime).text).Header("to"),
      "\"Say \\\"hi\\\"\" <d@e.f>");
  for (const char* bad : {"", " ; ", "nobody", "@x.org", "a@", "a b@x.org", "a@x y.org",
                          "a@b@c.org", "<a@x.org", "A <a@x.org> more", "a\t@x.org"}) {
    EXPECT_THROW(ParseAddressList(bad), HostError) << bad;
  }
}

TEST_F(MailTest, HeaderValuesWithLineBreaksAreRefused) {
  auto mail = Create();
  ASSERT_TRUE(mail);
  for (const char* value : {"a@x.org\r\nBcc: evil@x.org", "a@x.org\nBcc: evil@x.org", "x\r"}) {
    EXPECT_THROW(mail->SetTo(value), HostError);
    EXPECT_THROW(mail->SetFrom(value), HostError);
    EXPECT_THROW(mail->SetSubject(value), HostError);
  }
  EXPECT_EQ(mail->To(), "");
  mail->SetBody("two\r\nlines");  // the body may have them
  EXPECT_EQ(mail->Body(), "two\r\nlines");
}

TEST_F(MailTest, ThePickupFolderGetsOneWholeMessageFileReadableByItsOwnerOnly) {
  auto mail = Create();
  ASSERT_TRUE(mail);
  mail->SetFrom("qvtome@school.example");
  mail->SetTo("student@school.example");
  mail->SetSubject("Hello");
  mail->SetBody("Line one\nLine two");
  mail->Send();
  EXPECT_THROW(mail->Send(), HostError);  // once only

  const std::vector<std::string> files = Outbox();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(testing::AllLinesEndInCrLf(files[0]));
  const testing::Eml eml = ParseEml(files[0]);
  EXPECT_EQ(eml.Header("from"), "qvtome@school.example");
  EXPECT_EQ(eml.Header("to"), "student@school.example");
  EXPECT_EQ(eml.Header("subject"), "Hello");
  EXPECT_EQ(BodyText(eml), "Line one\r\nLine two\r\n");
  EXPECT_TRUE(fs::is_empty(dir_ / "outbox" / ".tmp"));
  for (const auto& entry : fs::directory_iterator(dir_ / "outbox")) {
    if (!entry.is_regular_file()) continue;
    struct stat st {};
    ASSERT_EQ(::stat(entry.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
}

TEST_F(MailTest, AMessageWithoutSenderTakesTheConfiguredOneOrIsRefused) {
  auto mail = Create();
  mail->SetTo("a@x.org");
  mail->Send();
  ASSERT_EQ(Outbox().size(), 1u);
  EXPECT_EQ(ParseEml(Outbox()[0]).Header("from"), "qvtome@localhost");

  config_.from = "";
  ConfigureMail(config_);
  auto unsent = Create();
  unsent->SetTo("a@x.org");
  EXPECT_THROW(unsent->Send(), HostError);
  auto nobody = Create();
  nobody->SetFrom("a@x.org");
  EXPECT_THROW(nobody->Send(), HostError);
  EXPECT_EQ(Outbox().size(), 1u);
}

TEST_F(MailTest, CreatingFailsWhenTheTransportCannotBeUsed) {
  std::ofstream(dir_ / "file") << "x";
  config_.outbox = (dir_ / "file" / "outbox").string();  // below a file
  ConfigureMail(config_);
  EXPECT_THROW(Create(), HostError);
  for (const char* url : {"http://127.0.0.1:25", "127.0.0.1:25", "smtp://", "not a url"}) {
    config_.smtp_url = url;
    ConfigureMail(config_);
    EXPECT_THROW(Create(), HostError) << url;
  }
  for (const char* url : {"smtp://127.0.0.1:25", "SMTPS://mail.example.org", "smtp://h/ehlo.org"}) {
    config_.smtp_url = url;
    ConfigureMail(config_);
    EXPECT_TRUE(Create()) << url;
  }
}

TEST_F(MailTest, AnSmtpServerThatCannotBeReachedFailsTheSend) {
  // Nothing listens there.
  config_.smtp_url = "smtp://127.0.0.1:" + std::to_string(testing::FreeLoopbackPort());
  ConfigureMail(config_);
  auto mail = Create();
  mail->SetFrom("a@x.org");
  mail->SetTo("b@x.org");
  try {
    mail->Send();
    ADD_FAILURE() << "sent";
  } catch (const HostError& e) {
    EXPECT_NE(std::string(e.what()).find("SMTP smtp://127.0.0.1:"), std::string::npos);
  }
}

TEST(MailConfig, KeysOfTheMailTableAndTheirDefaults) {
  const MailConfig defaults = LoadMailConfig(nullptr, "/srv/data");
  EXPECT_EQ(defaults.outbox, "/srv/data/mail/outbox");
  EXPECT_EQ(defaults.smtp_url, "");
  EXPECT_EQ(defaults.password_mails_per_hour, 3);
  EXPECT_EQ(TransportName(defaults), "the pickup folder /srv/data/mail/outbox");

  const toml::table t = toml::parse(
      "[mail]\nsmtp_url = \"smtp://u:secret@mail.example.org:587\"\nuser = \"u\"\n"
      "password = \"p\"\ntimeout = 20\nconnect_timeout = 5\nrequire_tls = true\n"
      "from = \"site@example.org\"\noutbox = \"/var/spool/qv\"\npassword_mails_per_hour = 5\n");
  const MailConfig c = LoadMailConfig(&t, "/srv/data");
  EXPECT_EQ(c.smtp_url, "smtp://u:secret@mail.example.org:587");
  EXPECT_EQ(c.user, "u");
  EXPECT_EQ(c.password, "p");
  EXPECT_EQ(c.timeout.count(), 20);
  EXPECT_EQ(c.connect_timeout.count(), 5);
  EXPECT_TRUE(c.require_tls);
  EXPECT_EQ(c.from, "site@example.org");
  EXPECT_EQ(c.outbox, "/var/spool/qv");
  EXPECT_EQ(c.password_mails_per_hour, 5);
  EXPECT_EQ(TransportName(c), "SMTP smtp://mail.example.org:587");  // no credentials shown

  for (const char* bad : {"[mail]\nsmtp_url = 25\n", "[mail]\ntimeout = 0\n",
                          "[mail]\npassword_mails_per_hour = 0\n", "[mail]\nrequire_tls = 1\n"}) {
    const toml::table wrong = toml::parse(bad);
    EXPECT_THROW(LoadMailConfig(&wrong, "/srv/data"), std::runtime_error) << bad;
  }
}

}  // namespace
}  // namespace qv::mail
