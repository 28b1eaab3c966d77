#!/usr/bin/env python3
"""The setting pages of the three model folders in headless Chromium.

usage: pages_test.py HARNESS SOURCE_ROOT

For each model size one harness serves the model's page folder on a factory
image (set back before each page); one browser session opens every page of
the model's list (tests/webpages/browser/pages_X.txt, written by make_pages).
The three models run side by side, each with its own harness and browser;
a page's values are read from the harness in one request and from the
browser in one script call:
- no page has a script error or a resource that fails to load;
- the fields of a page are the listed names in order, and each shows the
  value the harness reads for it;
- on each page with a second value, that field is changed and posted: the
  harness reads the new value, and the page shows it after a reload;
- a command-page post with one failing line shows that line as failed;
- a button and a nandemo key of a later port are posted and read back, and a
  later block of the speed-dial request list shows the table's values;
- the digest script gives the known digests.
"""

import os
import subprocess
import sys
import threading
from concurrent.futures import ThreadPoolExecutor

from selenium import webdriver
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

FOLDERS = {0: "Html_S", 1: "Html_M", 2: "Html_L"}


class Harness:
    def __init__(self, program, size, folder):
        self.proc = subprocess.Popen([program, str(size), folder], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, text=True)
        line = self.proc.stdout.readline().split()
        if len(line) != 2 or line[0] != "address":
            raise RuntimeError("the harness did not start: %r" % line)
        self.address = line[1]

    def exchange(self, request, what):
        """The text of an "ok" answer to the request; `what` names it in the error."""
        self.proc.stdin.write(request + "\n")
        self.proc.stdin.flush()
        reply = self.proc.stdout.readline().rstrip("\n")
        if not reply.startswith("ok "):
            raise RuntimeError("harness: %s -> %s" % (what, reply))
        return reply[3:]

    def ask(self, request):
        return bytes.fromhex(self.exchange(request, request)).decode("cp932")

    def read(self, how, name):
        return self.ask("read %s %s" % (how, name))

    def read_many(self, pairs):
        """The values of (how, name) pairs, in one request."""
        if not pairs:
            return []
        request = "reads " + " ".join("%s %s" % pair for pair in pairs)
        reply = self.exchange(request, "reads of %d fields" % len(pairs))
        return [bytes.fromhex(h).decode("cp932") for h in reply.split(",")]

    def close(self):
        try:
            self.proc.stdin.write("quit\n")
            self.proc.stdin.flush()
            self.proc.wait(timeout=20)
        except Exception:
            self.proc.kill()
            self.proc.wait()


def load_list(path):
    entries = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            words = line.split()
            if not words or words[0].startswith("#"):
                continue
            if words[0] in ("start", "empty"):
                entries.append((words[0], words[1], []))
            elif words[0] == "page":
                entries.append(("page", words[1], []))
            elif words[0] == "field":
                name, edit, how, alt = words[1:5]
                entries[-1][2].append({"name": name, "edit": edit == "edit", "how": how,
                                       "alt": None if alt == "-" else alt})
    return entries


class Failures:
    def __init__(self):
        self.items = []
        self.lock = threading.Lock()

    def check(self, ok, text):
        if not ok:
            with self.lock:
                self.items.append(text)
                print("FAIL: " + text, flush=True)


def new_driver():
    options = Options()
    for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage"):
        options.add_argument(arg)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    for binary in ("/usr/bin/chromium", "/usr/bin/chromium-browser"):
        if os.path.exists(binary):
            options.binary_location = binary
            break
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def wait_page(driver):
    """Waits for a page that is not the passing answer to a post."""
    WebDriverWait(driver, 30).until(lambda d: d.execute_script(
        "return !window.vqOld && document.readyState === 'complete' && window.vq && vq.ready && !vq.transit"))


def page_errors(driver):
    errors = list(driver.execute_script("return vq.errors"))
    for entry in driver.get_log("browser"):
        if entry.get("level") == "SEVERE":
            errors.append(entry.get("message"))
    return errors


def shown(driver):
    return driver.execute_script(
        "return vq.fields.map(function (f) { var e = document.getElementById('f-' + f.name);"
        " return [f.name, e.tagName === 'INPUT' ? e.value : e.textContent]; })")


def post(driver, button="vq-post"):
    driver.execute_script("window.vqOld = 1;")
    driver.find_element(By.ID, button).click()
    wait_page(driver)


def check_page(driver, harness, base, path, fields, fail):
    # Each page starts from the factory image: its second values were
    # chosen there.
    harness.ask("reset")
    driver.get(base + path)
    wait_page(driver)
    errors = page_errors(driver)
    fail.check(not errors, "%s: script errors %s" % (path, errors))
    values = shown(driver)
    names = [n for n, _ in values]
    fail.check(names == [f["name"] for f in fields], "%s: the page shows other fields" % path)
    wants = harness.read_many([(f["how"], name) for (name, _), f in zip(values, fields)])
    for (name, value), want in zip(values, wants):
        fail.check(value == want, "%s: %s shows %r, the image holds %r" % (path, name, value, want))
    target = next((f for f in fields if f["alt"] is not None), None)
    if target is None:
        return
    name = target["name"]
    element = driver.find_element(By.ID, "f-" + name)
    element.clear()
    element.send_keys(target["alt"])
    post(driver)
    got = harness.read(target["how"], name)
    fail.check(got == target["alt"], "%s: %s posted %r, the image holds %r" % (path, name, target["alt"], got))
    driver.refresh()
    wait_page(driver)
    now = dict(shown(driver))
    fail.check(now.get(name) == target["alt"], "%s: %s shows %r after the post" % (path, name, now.get(name)))
    errors = page_errors(driver)
    fail.check(not errors, "%s: script errors after the post %s" % (path, errors))


def check_commands(driver, harness, base, fail):
    before = harness.read("programme", "h0002")
    value = "0" if before != "0" else "1"
    driver.get(base + "hoshu/command.html")
    wait_page(driver)
    driver.find_element(By.ID, "lines").send_keys("0002*%s.\n0002*55.\n" % value)
    post(driver)
    fail.check("?e2" in driver.current_url, "command page: the result address is %s" % driver.current_url)
    rows = driver.execute_script(
        "return Array.prototype.map.call(document.querySelectorAll('#result li'), function (l) {"
        " return [l.className, l.textContent]; })")
    fail.check([r[0] for r in rows] == ["done", "failed"], "command page: the results read %r" % rows)
    fail.check(harness.read("programme", "h0002") == value, "command page: the good line was not applied")
    # Lines that all apply show no failure.
    driver.get(base + "hoshu/command.html")
    wait_page(driver)
    driver.find_element(By.ID, "lines").send_keys("0002*%s." % before)
    post(driver)
    rows = driver.execute_script(
        "return Array.prototype.map.call(document.querySelectorAll('#result li'), function (l) {"
        " return l.className; })")
    fail.check(rows == ["done"], "command page: the second post reads %r" % rows)
    fail.check(harness.read("programme", "h0002") == before, "command page: the second line was not applied")


def check_list_rows(driver, harness, base, fail):
    """A restriction entry of a later row, chosen on the page, posted and read back."""
    path = "hoshu/11kiseikyohi_01m.html"
    driver.get(base + path)
    wait_page(driver)
    choose_row(driver, 1, 3)
    names = [n for n, _ in shown(driver)]
    fail.check(names[:1] == ["m018_0200"] and len(names) == 100, "%s: row 3 shows %r" % (path, names[:2]))
    field = driver.find_element(By.ID, "f-m018_0250")
    field.clear()
    field.send_keys("0312345678")
    post(driver)
    got = harness.read("list", "m018_0250")
    fail.check(got == "0312345678", "%s: entry 250 holds %r" % (path, got))
    now = dict(shown(driver))
    fail.check(now.get("m018_0250") == "0312345678", "%s: entry 250 shows %r" % (path, now.get("m018_0250")))


def choose_row(driver, item, row):
    """Shows another row (or selected index) of an item of the page."""
    field = driver.find_element(By.ID, "vq-row-%d" % item)
    field.clear()
    field.send_keys(str(row))
    driver.execute_script("window.vqOld = 1;")
    field.find_element(By.XPATH, "following-sibling::button").click()
    wait_page(driver)


def post_key(driver, harness, path, name, values, fail):
    """Posts a key setting with the first of its value forms it does not hold, and reads it back."""
    before = harness.read("item", name)
    value = values[0] if before != values[0] else values[1]
    field = driver.find_element(By.ID, "f-" + name)
    field.clear()
    field.send_keys(value)
    post(driver)
    got = harness.read("item", name)
    fail.check(got == value, "%s: %s posted %r, the image holds %r" % (path, name, value, got))
    fail.check(dict(shown(driver)).get(name) == value, "%s: %s shows %r after the post" % (path, name, value))


def check_key_and_list_pages(driver, harness, base, size, fail):
    """Buttons and nandemo keys of a later port, chosen by row, posted and read back;
    a later block of the speed-dial request list."""
    harness.ask("reset")
    # The first port of the second shelf follows the ports of the first.
    rows = [("hoshu/19one_01m.html", 1, 65 if size == 2 else 57, "i92_201_01n1", 108, "i92_201_02n2", ["005", "000"]),
            ("hoshu/18nandemo_01m.html", 1, 2, "i14_102_01_1n1", 256, "i14_102_03_2n2", ["C_005", "B_00"])]
    for path, item, row, first, count, name, forms in rows:
        driver.get(base + path)
        wait_page(driver)
        choose_row(driver, item, row)
        names = [n for n, _ in shown(driver)]
        fail.check(names[:1] == [first] and len(names) == count, "%s: row %d shows %r" % (path, row, names[:1]))
        post_key(driver, harness, path, name, forms, fail)
    path = "hoshu/16tansyuku_01m.html"
    driver.get(base + path)
    wait_page(driver)
    choose_row(driver, 0, 3)
    values = shown(driver)
    fail.check([n for n, _ in values[:2]] == ["m071_0020_3", "m071_0020_4"] and len(values) == 140,
               "%s: block 3 shows %r" % (path, values[:2]))
    for name, value in values[:28]:
        want = harness.read("param", name)
        fail.check(value == want, "%s: %s shows %r, the image holds %r" % (path, name, value, want))
    errors = page_errors(driver)
    fail.check(not errors, "%s: script errors %s" % (path, errors))


def check_refusals(driver, base, fail):
    # A text that Shift_JIS cannot hold never leaves the page.
    driver.get(base + "hoshu/22web_03m.html")
    wait_page(driver)
    ok = driver.execute_script("return [vq.sjis('abc\u30a2\u6f22'), vq.sjis('\U0001F600'), vq.sjis('\u00e9')]")
    fail.check(ok == [True, False, False], "the Shift_JIS check reads %r" % ok)
    digests = driver.execute_script("return [vq.md5(''), vq.md5('abc'), vq.md5('a'.repeat(100))]")
    fail.check(digests == ["d41d8cd98f00b204e9800998ecf8427e", "900150983cd24fb0d6963f7d28e17f72",
                           "36a92cc94a9e0fa21f625f8bfb007adf"], "the digests read %r" % digests)


def check_model(program, root, size, folder, fail):
    """Every page of one model folder, with its own harness and browser."""
    driver = new_driver()
    try:
        harness = Harness(program, size, os.path.join(root, "data", "HTMLFiles", folder))
        try:
            base = harness.address
            entries = load_list(os.path.join(root, "tests", "webpages", "browser",
                                             "pages_%s.txt" % folder[-1]))
            for kind, path, fields in entries:
                try:
                    if kind == "page":
                        check_page(driver, harness, base, path, fields, fail)
                    else:
                        driver.get(base + path)
                        wait_page(driver)
                        errors = page_errors(driver)
                        fail.check(not errors, "%s: script errors %s" % (path, errors))
                except TimeoutException:
                    fail.check(False, "%s %s: the page did not settle" % (folder, path))
            check_commands(driver, harness, base, fail)
            check_list_rows(driver, harness, base, fail)
            check_key_and_list_pages(driver, harness, base, size, fail)
            if size == 0:
                check_refusals(driver, base, fail)
            print("%s: %d pages, %d fields" % (folder, len(entries), sum(len(e[2]) for e in entries)), flush=True)
        finally:
            harness.close()
    finally:
        driver.quit()


def main():
    program, root = sys.argv[1], sys.argv[2]
    fail = Failures()
    with ThreadPoolExecutor(max_workers=len(FOLDERS)) as pool:
        runs = [pool.submit(check_model, program, root, size, folder, fail) for size, folder in FOLDERS.items()]
        for run in runs:
            try:
                run.result()
            except Exception as e:  # a model that could not run at all
                fail.check(False, "a model run stopped: %r" % e)
    if fail.items:
        print("%d failures" % len(fail.items))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
