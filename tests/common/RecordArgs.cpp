// A stand-in for an outside program: records how it was started in the file
// beside itself named after it plus ".run" (written whole, then renamed into
// place): its current folder, its open descriptors, then one argument a line
// from argv[0]. Each start then adds a line to "<name>.count".

#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return 1;
    const std::string base(self, static_cast<std::size_t>(n));
    char cwd[4096] = {};
    if (!getcwd(cwd, sizeof cwd))
        return 1;
    std::string fds;
    if (DIR* d = opendir("/proc/self/fd")) {
        const int own = dirfd(d);
        while (const dirent* e = readdir(d))
            if (e->d_name[0] != '.' && std::stoi(e->d_name) != own)
                fds += std::string(fds.empty() ? "" : " ") + e->d_name;
        closedir(d);
    }
    const std::string temp = base + ".run.tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << cwd << '\n' << fds << '\n';
        for (int i = 0; i < argc; ++i)
            out << argv[i] << '\n';
    }
    if (std::rename(temp.c_str(), (base + ".run").c_str()) != 0)
        return 1;
    std::ofstream(base + ".count", std::ios::app) << "run\n";
    return 0;
}
