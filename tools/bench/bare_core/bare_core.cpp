// The anchor of the command benchmarks: the least a Qt command-line program does, a
// QCoreApplication made and left, as a whole process.
#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return 0;
}
