// A second Link peer for the tests, driven line by line on standard input:
//   tempo BPM        proposes a tempo to the session
//   state MICROS     answers "tempo T beat B phase P peers N" at that Link time (quantum 4)
//   align MICROS     puts beat 0 of a bar at that time (forcing the session)
//   quit             leaves the session and ends
// It answers "ready" once it runs and "ok" after each command without an answer.
#include <ableton/Link.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

int main(int argc, char **argv)
{
    const double bpm = argc > 1 ? std::atof(argv[1]) : 120.0;
    ableton::Link link(bpm);
    link.enable(true);
    std::cout << "ready" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string command;
        in >> command;
        if (command == "tempo") {
            double t = 0;
            in >> t;
            auto state = link.captureAppSessionState();
            state.setTempo(t, link.clock().micros());
            link.commitAppSessionState(state);
            std::cout << "ok" << std::endl;
        } else if (command == "state") {
            long long micros = 0;
            in >> micros;
            const std::chrono::microseconds at(micros);
            const auto state = link.captureAppSessionState();
            std::printf("tempo %.6f beat %.6f phase %.6f peers %zu\n", state.tempo(), state.beatAtTime(at, 4.0),
                        state.phaseAtTime(at, 4.0), link.numPeers());
            std::fflush(stdout);
        } else if (command == "align") {
            long long micros = 0;
            in >> micros;
            auto state = link.captureAppSessionState();
            state.forceBeatAtTime(0.0, std::chrono::microseconds(micros), 4.0);
            link.commitAppSessionState(state);
            std::cout << "ok" << std::endl;
        } else if (command == "quit") {
            break;
        }
    }
    link.enable(false);
    return 0;
}
