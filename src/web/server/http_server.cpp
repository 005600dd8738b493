#include "web/server/http_server.h"

#include <microhttpd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/ascii_case.h"
#include "common/error.h"
#include "platform/web_platform.h"
#include "web/rules/encodings.h"
#include "web/rules/request_rules.h"

namespace scores::web {
namespace {

constexpr unsigned kHeaderMemory = 32 * 1024;  // request line and headers (kMostConnections says it too)
constexpr unsigned kIdleSeconds = 10;
// The library's own limit lies this far above the server's, which the
// acceptor keeps: the library never reaches it.
constexpr unsigned kLibraryLimitAbove = 16;
constexpr std::chrono::seconds kLastAnswersTime{2};
constexpr std::chrono::milliseconds kSweepPeriod{250};  // how late an overdue connection may be cut
constexpr std::size_t kFileBlock = 64 * 1024;           // a served file is read in parts of this size

// The names of the request's headers, as they came.
std::vector<std::string> HeaderNames(MHD_Connection* connection) {
  std::vector<std::string> names;
  const MHD_KeyValueIterator add = [](void* cls, MHD_ValueKind, const char* key, const char*) -> MHD_Result {
    static_cast<std::vector<std::string>*>(cls)->emplace_back(key);
    return MHD_YES;
  };
  MHD_get_connection_values(connection, MHD_HEADER_KIND, add, &names);
  return names;
}

std::string Header(MHD_Connection* connection, const char* name) {
  const char* value = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, name);
  return value == nullptr ? std::string() : std::string(value);
}

MHD_Result Queue(MHD_Connection* connection, const Response& answer) {
  MHD_Response* response = nullptr;
  if (answer.file) {
    // The part of the file that is served: all of it, or a projector's movie.
    struct Part {
      std::shared_ptr<platform::ReadableFile> file;
      std::uint64_t offset;
      std::uint64_t length;
    };
    const std::uint64_t length = answer.file_length.value_or(answer.file->Size() - answer.file_offset);
    auto* file = new Part{answer.file, answer.file_offset, length};
    response = MHD_create_response_from_callback(
        length, kFileBlock,
        [](void* cls, std::uint64_t position, char* buffer, std::size_t size) -> ssize_t {
          const Part& part = *static_cast<Part*>(cls);
          try {
            const std::size_t most = static_cast<std::size_t>(std::min<std::uint64_t>(size, part.length - position));
            const std::size_t got = most == 0 ? 0 : part.file->ReadAt(part.offset + position, buffer, most);
            return got == 0 ? MHD_CONTENT_READER_END_OF_STREAM : static_cast<ssize_t>(got);
          } catch (...) {
            return MHD_CONTENT_READER_END_WITH_ERROR;
          }
        },
        file, [](void* cls) { delete static_cast<Part*>(cls); });
    if (response == nullptr) delete file;
  } else {
    response = MHD_create_response_from_buffer(answer.body.size(), const_cast<char*>(answer.body.data()),
                                               MHD_RESPMEM_MUST_COPY);
  }
  if (response == nullptr) return MHD_NO;
  MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, answer.content_type.c_str());
  for (const auto& [name, value] : answer.headers) MHD_add_response_header(response, name.c_str(), value.c_str());
  const MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned>(answer.status), response);
  MHD_destroy_response(response);
  return queued;
}

// Whether a Content-Length announces a body this server takes. A length it
// cannot read is left to the library, which refuses it.
bool FitsBody(const std::string& length, std::size_t longest) {
  if (length.find_first_not_of("0123456789") != std::string::npos) return true;
  return length.size() <= 12 && std::stoull(length) <= longest;
}

Response Refusal(int status, const char* text) {
  Response response;
  response.status = status;
  response.body = text;
  response.headers.emplace_back("Connection", "close");
  return response;
}

// What a request is answered when making its answer failed.
Response ServerFault() { return Refusal(500, "The server could not answer.\n"); }

}  // namespace

// A site served, and the queue its deferred work goes to.
struct HttpServer::Served {
  Answer answer;
  CommandQueue* queue = nullptr;
  CommandQueue::Lane lane = 0;
  std::unique_ptr<CommandQueue> own;  // a queue of the site's own, where it has one
};

// What one request has brought so far, and its command's answer once the
// queue has given it.
struct HttpServer::Pending {
  std::string body;
  std::size_t longest = 0;  // what the body may hold
  bool too_long = false;
  bool command = false;  // handed to the queue
  bool repeated_header = false;
  std::optional<Response> answer;
};

void HttpServer::Defer(MHD_Connection* waiting, const Served& site, Pending& pending, Response later) {
  std::function<Response()> command = std::move(later.command);
  later.command = nullptr;
  auto refused = std::make_shared<Response>(std::move(later));
  // The connection stays suspended until one of these resumes it, and the
  // queue runs or refuses every job before the daemon stops, so neither
  // outlives the connection or its pending request.
  CommandQueue::Job job{
      .run =
          [waiting, &pending, command = std::move(command)] {
            try {
              pending.answer = command();
            } catch (const std::exception&) {
              pending.answer = ServerFault();
            }
            MHD_resume_connection(waiting);
          },
      .refuse =
          [waiting, &pending, refused] {
            pending.answer = std::move(*refused);
            MHD_resume_connection(waiting);
          },
  };
  {
    const std::lock_guard lock(commands_mutex_);
    ++open_commands_;
  }
  pending.command = true;
  MHD_suspend_connection(waiting);
  site.queue->Post(site.lane, std::move(job));
}

void HttpServer::CommandDone() {
  const std::lock_guard lock(commands_mutex_);
  --open_commands_;
  commands_answered_.notify_all();
}

void HttpServer::Serve(std::uintptr_t listening_socket, Answer answer, Worker worker) {
  const std::uint16_t port = platform::LocalPort(listening_socket);
  auto site = std::make_unique<Served>();
  site->answer = std::move(answer);
  site->lane = port;
  if (worker == Worker::kOwn) site->own = std::make_unique<CommandQueue>();
  site->queue = site->own ? site->own.get() : &commands_;
  {
    const std::lock_guard lock(sites_mutex_);
    sites_[port] = std::move(site);
  }
  listeners_.Add(listening_socket);
}

const HttpServer::Served* HttpServer::SiteAt(std::uint16_t port) {
  const std::lock_guard lock(sites_mutex_);
  const auto found = sites_.find(port);
  return found == sites_.end() ? nullptr : found->second.get();
}

void HttpServer::Accept() {
  while (const std::optional<std::vector<platform::Listeners::Accepted>> came = listeners_.Wait()) {
    for (const platform::Listeners::Accepted& connection : *came) {
      // The limit is kept here: libmicrohttpd 0.9.75 refuses a connection
      // handed in past its own limit, but its thread then stops for good
      // (it waits on a lock it holds), so it is never handed one.
      if (connections_.fetch_add(1) >= kMostConnections) {
        --connections_;
        platform::CloseSocket(connection.socket);
        continue;
      }
      // Where the daemon cannot take it, it closes it.
      if (MHD_add_connection(daemon_, static_cast<MHD_socket>(connection.socket),
                             reinterpret_cast<const sockaddr*>(connection.address.data()),
                             static_cast<socklen_t>(connection.address.size())) != MHD_YES) {
        --connections_;
      }
    }
  }
}

HttpServer::HttpServer()
    : log_(LibraryLog::Clock::now, [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }),
      deadlines_(HeadDeadlines::Clock::now, platform::ShutDownSocket),
      sweeper_(kSweepPeriod, [this] { deadlines_.Sweep(connections_ > kMostConnections / 4 * 3); }) {
  const MHD_AccessHandlerCallback handle = [](void* cls, MHD_Connection* connection, const char* url,
                                              const char* method, const char*, const char* upload_data,
                                              std::size_t* upload_data_size, void** state) -> MHD_Result {
    auto& server = *static_cast<HttpServer*>(cls);
    const MHD_ConnectionInfo* context = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    const auto* site = static_cast<const Served*>(context == nullptr ? nullptr : context->socket_context);
    if (*state == nullptr) {
      server.deadlines_.HeadIn(connection);
      if (site == nullptr) {  // a port whose site is gone, if ever
        *state = new Pending();
        return Queue(connection, Refusal(404, "Not found.\n"));
      }
      auto pending = std::make_unique<Pending>();
      const HeadNames names = LookAtHeadNames(HeaderNames(connection));
      pending->repeated_header = names.repeats_one_that_may_come_once;
      if (names.malformed) {
        *state = pending.release();
        return Queue(connection, Refusal(400, "The request's head is malformed.\n"));
      }
      // A body announced too long is refused before any of it is read.
      const std::string length = Header(connection, MHD_HTTP_HEADER_CONTENT_LENGTH);
      pending->longest = LongestBody(url);
      if (!length.empty() && !FitsBody(length, pending->longest)) {
        *state = pending.release();
        return Queue(connection, Refusal(413, "The request is too long.\n"));
      }
      *state = pending.release();
      return MHD_YES;
    }
    auto& pending = *static_cast<Pending*>(*state);
    if (site == nullptr) return MHD_NO;
    if (*upload_data_size != 0) {
      if (pending.body.size() + *upload_data_size > pending.longest) {
        pending.too_long = true;
        pending.body.clear();
      } else if (!pending.too_long) {
        pending.body.append(upload_data, *upload_data_size);
      }
      *upload_data_size = 0;
      return MHD_YES;
    }
    if (pending.answer) return Queue(connection, *pending.answer);  // the command's, back from the queue
    server.deadlines_.BodyIn(connection);
    if (pending.too_long) return Queue(connection, Refusal(413, "The request is too long.\n"));
    const Request request{
        .method = method,
        .path = url,
        .host = Header(connection, MHD_HTTP_HEADER_HOST),
        .origin = Header(connection, MHD_HTTP_HEADER_ORIGIN),
        .fetch_site = Header(connection, "Sec-Fetch-Site"),
        .body = std::move(pending.body),
        .fetch_mode = Header(connection, "Sec-Fetch-Mode"),
        .repeated_header = pending.repeated_header,
    };
    try {
      Response response = site->answer(request);
      if (!response.command) return Queue(connection, response);
      server.Defer(connection, *site, pending, std::move(response));
      return MHD_YES;
    } catch (const std::exception&) {
      return Queue(connection, ServerFault());
    }
  };
  const MHD_RequestCompletedCallback completed = [](void* cls, MHD_Connection* connection, void** state,
                                                    MHD_RequestTerminationCode) {
    auto& server = *static_cast<HttpServer*>(cls);
    server.deadlines_.RequestDone(connection);
    const std::unique_ptr<Pending> pending(static_cast<Pending*>(*state));
    if (pending && pending->command) server.CommandDone();
    *state = nullptr;
  };
  using Notify = void (*)(void*, MHD_Connection*, void**, MHD_ConnectionNotificationCode);
  const Notify notify = [](void* cls, MHD_Connection* connection, void** socket_context,
                           MHD_ConnectionNotificationCode code) {
    auto& server = *static_cast<HttpServer*>(cls);
    HeadDeadlines& deadlines = server.deadlines_;
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
      const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
      if (info == nullptr) return;
      const auto socket = static_cast<std::uintptr_t>(info->connect_fd);
      deadlines.Opened(connection, socket);
      // The port it came to tells the site (the origin) it is for.
      try {
        *socket_context = const_cast<Served*>(server.SiteAt(platform::LocalPort(socket)));
      } catch (const Error&) {
        *socket_context = nullptr;
      }
    } else {
      deadlines.Closed(connection);
      --server.connections_;
    }
  };
  // The library's own decoding would let "%00" cut the path short.
  using Unescape = std::size_t (*)(void*, MHD_Connection*, char*);
  const Unescape unescape = [](void*, MHD_Connection*, char* text) -> std::size_t {
    const std::string decoded = PercentDecoded(text);
    std::memcpy(text, decoded.c_str(), decoded.size() + 1);
    return decoded.size();
  };
  // The request line is in: the request has started.
  using LineIn = void* (*)(void*, const char*, MHD_Connection*);
  const LineIn line_in = [](void* cls, const char*, MHD_Connection* connection) -> void* {
    static_cast<HttpServer*>(cls)->deadlines_.LineIn(connection);
    return nullptr;  // the request's state, made at the handler's first call
  };
  const MHD_LogCallback log = [](void* cls, const char* format, va_list arguments) {
    std::array<char, 512> text{};  // longer messages are cut: a line says enough
    std::vsnprintf(text.data(), text.size(), format, arguments);
    static_cast<HttpServer*>(cls)->log_.Message(format, text.data());
  };
  // No listening socket of its own: the acceptor hands it the connections of
  // every site's.
  daemon_ = MHD_start_daemon(MHD_USE_AUTO | MHD_USE_INTERNAL_POLLING_THREAD | MHD_ALLOW_SUSPEND_RESUME |
                                 MHD_USE_NO_LISTEN_SOCKET | MHD_USE_ERROR_LOG,
                             0, nullptr, nullptr, handle, this,
                             // First, so that no message of the library goes past it.
                             MHD_OPTION_EXTERNAL_LOGGER, log, this, MHD_OPTION_CONNECTION_MEMORY_LIMIT,
                             static_cast<std::size_t>(kHeaderMemory), MHD_OPTION_CONNECTION_LIMIT,
                             kMostConnections + kLibraryLimitAbove, MHD_OPTION_CONNECTION_TIMEOUT, kIdleSeconds,
                             MHD_OPTION_NOTIFY_COMPLETED, completed, this, MHD_OPTION_NOTIFY_CONNECTION, notify, this,
                             MHD_OPTION_UNESCAPE_CALLBACK, unescape, nullptr, MHD_OPTION_URI_LOG_CALLBACK, line_in,
                             this, MHD_OPTION_END);
  if (daemon_ == nullptr) throw Error(kOwnCheck, "the HTTP server did not start");
  acceptor_ = std::thread([this] { Accept(); });
}

HttpServer::~HttpServer() {
  listeners_.Stop();
  if (acceptor_.joinable()) acceptor_.join();
  commands_.Stop();
  {
    const std::lock_guard lock(sites_mutex_);
    for (auto& [port, site] : sites_) {
      if (site->own) site->own->Stop();
    }
  }
  {
    // The answers of the commands resumed last go out; a client that does
    // not take its answer does not keep the server.
    std::unique_lock lock(commands_mutex_);
    commands_answered_.wait_for(lock, kLastAnswersTime, [this] { return open_commands_ == 0; });
  }
  sweeper_.Stop();  // before the library closes the sockets it would shut down
  MHD_stop_daemon(daemon_);
}

}  // namespace scores::web
