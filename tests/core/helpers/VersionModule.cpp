// A module with a version section, as a radio driver library carries one.
__attribute__((section(".talvoro_version"), used)) static const char kVersion[] =
    "FileDescription=Test radio driver\n"
    "FileVersion=2.4.10.1\n"
    "ProductVersion=2.4.10.1\n"
    "CompanyName=Quenbel\n";

extern "C" int DrvTestEntry()
{
    return 1;
}
