/* The floor of a program that honours the user's locale: it loads the
   user's date format and formats today's date, then exits. */
#include <locale.h>
#include <time.h>

int main(void) {
  char text[64];
  const time_t now = time(NULL);
  struct tm local;
  setlocale(LC_TIME, "");
  localtime_r(&now, &local);
  return strftime(text, sizeof text, "%x", &local) == 0;
}
