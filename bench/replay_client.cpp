// The least a programming client can do: send each frame the program sent and wait until
// as many bytes have come back as the radio answered, with no checks, no time-outs to
// keep and no other work. bench/transfer runs it against the same paced radio as the
// program, so the program's time can be stated against the line and this client alike.
//
//   bench_replay_client DEVICE TRANSCRIPT
// TRANSCRIPT is the frame log of `rq7700-sim --log` ("pc: 50 52 ..." / "radio: 06").
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) return std::fprintf(stderr, "usage: bench_replay_client DEVICE TRANSCRIPT\n"), 2;
    struct Step {
        std::vector<unsigned char> frame;
        std::size_t reply = 0;
    };
    std::vector<Step> steps;
    std::ifstream log(argv[2]);
    for (std::string line, who; std::getline(log, line);) {
        std::istringstream in(line);
        if (!(in >> who) || (who != "pc:" && who != "radio:")) continue;
        if (who == "pc:") steps.emplace_back();
        for (std::string byte; in >> byte && byte.size() == 2 && !steps.empty();) {
            if (who == "pc:")
                steps.back().frame.push_back(static_cast<unsigned char>(std::stoi(byte, nullptr, 16)));
            else ++steps.back().reply;
        }
    }
    const int fd = open(argv[1], O_RDWR | O_NOCTTY);
    if (fd < 0) return std::perror(argv[1]), 1;
    termios t{};
    tcgetattr(fd, &t);
    cfmakeraw(&t);
    cfsetspeed(&t, B9600);
    tcsetattr(fd, TCSANOW, &t);
    unsigned char buf[256];
    for (const Step& s : steps) {
        if (write(fd, s.frame.data(), s.frame.size()) != static_cast<ssize_t>(s.frame.size())) return 1;
        for (std::size_t got = 0; got < s.reply;) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 5000) <= 0) return std::fprintf(stderr, "bench_replay_client: no reply\n"), 1;
            const ssize_t n = read(fd, buf, sizeof buf);
            if (n <= 0) return 1;
            got += static_cast<std::size_t>(n);
        }
    }
    std::printf("%zu frames\n", steps.size());
    return 0;
}
