#!/usr/bin/env python3
"""The web page in a real Chromium, driven through chromedriver as a person
would use it: keys typed one by one, buttons clicked, the address reloaded.

    browser_test.py --site DIR --native TOOL --table FILE [--screenshot PNG]

DIR is the built page (build/wasm/site), TOOL the native result-text tool
(kestrune_result_texts), which gives the expected result texts, and FILE the
end-to-end table whose field texts are typed. The page is served from
127.0.0.1 on a free port. Any console error fails the test it happens in.
The budget's figures are measured and printed; only the size is asserted.
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(SOURCE_DIR, "web"))
sys.path.insert(0, os.path.join(SOURCE_DIR, "tools", "field_texts"))
from serve import serve  # noqa: E402
from field_text_table import read_table  # noqa: E402  (the table's own reader)

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
# No network here: every background service that would try to reach one is off.
CHROMIUM_FLAGS = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                  "--disable-background-networking", "--disable-component-update",
                  "--disable-sync"]
SIZE_BUDGET = 150 * 1000  # bytes, all files of the page together
WAIT = 10  # seconds at most for the page to answer

ARGS = None
page = None  # the module's Chromium, server and figures; see setUpModule


def start_chromium(profile, extra_flags=()):
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for flag in CHROMIUM_FLAGS + [f"--user-data-dir={profile}", *extra_flags]:
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium's sandbox refuses to run as root
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    return webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)


class Page:
    def __init__(self):
        self.profiles = tempfile.mkdtemp(prefix="kestrune-chromium-")
        self.server = serve(ARGS.site)
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/"
        self.driver = self.new_chromium("main")
        self.figures = []

    def new_chromium(self, name, extra_flags=()):
        return start_chromium(os.path.join(self.profiles, name), extra_flags)

    def close(self):
        self.driver.quit()
        self.server.shutdown()
        self.server.server_close()
        shutil.rmtree(self.profiles, ignore_errors=True)


def setUpModule():
    global page
    page = Page()


def tearDownModule():
    if ARGS.screenshot:
        page.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": 880, "height": 600, "deviceScaleFactor": 1, "mobile": False})
        open_page(page.driver, "?value=7.5&df=3")
        page.driver.save_screenshot(ARGS.screenshot)
    page.close()
    print("\nBudget figures (Chromium, this machine):")
    for figure in page.figures:
        print(f"  {figure}")


def open_page(driver, query=""):
    driver.get(page.url + query)
    # The buttons are enabled once the module has started and shown a result.
    WebDriverWait(driver, WAIT).until(lambda d: d.find_element(By.ID, "help").is_enabled())


def console_errors(driver):
    """The console's errors since the last call."""
    return [entry for entry in driver.get_log("browser") if entry["level"] == "SEVERE"]


def native_results(pairs):
    """The result texts of the native build's rule for (value, d.f.) texts."""
    lines = "".join(f"{value}\n{df}\n" for value, df in pairs)
    out = subprocess.run([ARGS.native], input=lines, capture_output=True, text=True, check=True)
    return out.stdout.split("\n")[:len(pairs)]


class PageTest(unittest.TestCase):
    def setUp(self):
        self.driver = page.driver
        open_page(self.driver)

    def tearDown(self):
        self.assertEqual(console_errors(self.driver), [])

    def field(self, element_id):
        return self.driver.find_element(By.ID, element_id)

    def text(self, element_id):
        return self.driver.execute_script(f"return document.getElementById('{element_id}').value")

    def retype(self, element_id, text):
        """Selects the field's text and deletes it, then types text key by key."""
        field = self.field(element_id)
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys(Keys.BACKSPACE)
        for key in text:
            field.send_keys(key)


class Calculator(PageTest):
    def test_each_keystroke_shows_the_native_result(self):
        """Each table row is typed over the previous one, one key at a time."""
        steps = []  # (field id, key or None for select-all-and-delete)
        states = []  # (value text, d.f. text) after each step
        texts = {"value": "3.84146", "df": "1"}
        for _, value, df, _ in read_table(ARGS.table):
            for element_id, typed in (("value", value), ("df", df)):
                if texts[element_id] == typed:
                    continue  # the grid keeps a value for many d.f. texts
                if texts[element_id]:
                    texts[element_id] = ""
                    steps.append((element_id, None))
                    states.append((texts["value"], texts["df"]))
                for key in typed:
                    texts[element_id] += key
                    steps.append((element_id, key))
                    states.append((texts["value"], texts["df"]))
        expected = native_results(states)

        self.driver.execute_script("performance.clearMeasures('update')")
        for (element_id, key), state, result in zip(steps, states, expected):
            field = self.field(element_id)
            if key is None:
                field.send_keys(Keys.CONTROL, "a")
                field.send_keys(Keys.BACKSPACE)
            else:
                field.send_keys(key)
            shown = self.driver.execute_script(
                "return ['value', 'df', 'prob'].map((id) => document.getElementById(id).value)")
            self.assertEqual(shown, [*state, result], f"after key {key!r} in {element_id}")

        durations = self.driver.execute_script(
            "return performance.getEntriesByName('update').map((m) => m.duration)")
        self.assertEqual(len(durations), len(steps), "one update for each keystroke")
        ninety_fifth = statistics.quantiles(durations, n=20)[-1]
        page.figures.append(
            f"update per keystroke (the input handler, layout and paint not included): median "
            f"{statistics.median(durations):.2f} ms, 95th percentile {ninety_fifth:.2f} ms, "
            f"max {max(durations):.2f} ms over {len(durations)} keystrokes (budget 2 ms)")

    def test_invalid_pairs_show_stars_and_raising_pairs_the_tail(self):
        cases = [
            ("0", "1", "*****"),
            ("abc", "1", "*****"),
            ("3.84146", "0.99", "*****"),
            ("3.84146", "", "*****"),
            # The classic series and continued fraction raise here; the rule
            # falls back to the full-precision tail (mpmath: Q(500, 500) and
            # Q(50000, 50001)).
            ("1000", "1000", "0.494053"),
            ("100002", "100000", "0.497621"),
        ]
        for value, df, result in cases:
            self.retype("value", value)
            self.retype("df", df)
            self.assertEqual(self.text("prob"), result, f"value {value!r}, d.f. {df!r}")

    def test_exact_tail_holds_what_six_decimals_cannot(self):
        # Expected texts from mpmath: Q(df/2, value/2) to six significant digits.
        cases = [
            ("7.5", "3", "p ≈ 5.75585e-2 (−log10 p = 1.24)"),
            ("50", "1", "p ≈ 1.53746e-12 (−log10 p = 11.81)"),
            ("5000", "1", "p ≈ 2.07092e-1088 (−log10 p = 1087.68)"),  # erfc(50): no double
            ("1e400", "1", "p ≈ 0 (−log10 p = ∞)"),
        ]
        for value, df, exact in cases:
            self.retype("value", value)
            self.retype("df", df)
            self.assertEqual(self.text("exact"), exact, f"value {value}, d.f. {df}")

    def test_address_keeps_the_inputs(self):
        open_page(self.driver, "?value=7.5&df=3")
        self.assertEqual([self.text("value"), self.text("df"), self.text("prob")],
                         ["7.5", "3", *native_results([("7.5", "3")])])

        self.retype("value", "3,5 x")
        self.retype("df", "2")
        WebDriverWait(self.driver, WAIT).until(lambda d: "df=2" in d.current_url)
        address = self.driver.current_url
        open_page(self.driver, "?value=1&df=1")
        self.driver.get(address)
        WebDriverWait(self.driver, WAIT).until(lambda d: self.text("value") == "3,5 x")
        self.assertEqual([self.text("df"), self.text("prob")],
                         ["2", *native_results([("3,5 x", "2")])])


class CriticalValue(PageTest):
    def test_critical_value_gives_back_its_probability(self):
        # Expected values: mpmath's upper quantiles, to nine significant digits.
        cases = [("0.05", "1", "3.84145882"), ("0.01", "10", "23.2092512"),
                 ("1e-10", "3", "49.5421559")]
        for prob, df, critical in cases:
            self.retype("crit-prob", prob)
            self.retype("crit-df", df)
            self.assertEqual(self.text("crit-value"), critical, f"prob {prob}, d.f. {df}")
            self.retype("value", critical)
            self.retype("df", df)
            self.assertEqual(self.text("prob"), f"{float(prob):.6f}")
            shown = re.fullmatch(r"p ≈ (\S+) \(.*\)", self.text("exact")).group(1)
            self.assertAlmostEqual(float(shown) / float(prob), 1, delta=1e-5)

    def test_probability_outside_zero_to_one_has_no_value(self):
        for prob, df in [("1.5", "3"), ("-0.1", "3"), ("0.05", "0")]:
            self.retype("crit-prob", prob)
            self.retype("crit-df", df)
            self.assertTrue(self.text("crit-value").startswith("No value"), f"{prob}, {df}")


class Plot(PageTest):
    def test_shaded_tail_starts_at_the_value(self):
        for value, df in [("7.5", "3"), ("0.5", "10"), ("150", "100"), ("30", "2")]:
            self.retype("value", value)
            self.retype("df", df)
            ticks, tail, labels = self.driver.execute_script("""
                const plot = document.getElementById('plot');
                return [[...plot.querySelectorAll('.x-tick')].map(
                            (t) => [Number(t.textContent), Number(t.getAttribute('x'))]),
                        document.getElementById('tail').getAttribute('d'),
                        [...plot.querySelectorAll('text')].map((t) => t.textContent)];""")
            (t0, x0), (t1, x1) = ticks[0], ticks[-1]
            units_per_step = (t1 - t0) / (x1 - x0)
            xs = [float(x) for x in re.findall(r"([-\d.]+),[-\d.]+", tail)]
            starts_at = t0 + (min(xs) - x0) * units_per_step
            self.assertAlmostEqual(starts_at, float(value), delta=0.6 * units_per_step,
                                   msg=f"value {value}, d.f. {df}")
            self.assertIn("value", labels)
            self.assertIn("density", labels)

    def test_a_value_far_beyond_the_distribution_is_pointed_at(self):
        self.retype("value", "5000")
        self.assertEqual(self.driver.find_elements(By.ID, "tail"), [])
        self.assertIn("right", self.field("beyond").text)


class Dialogs(PageTest):
    HELP_TEXT = ("Edit the value and degrees of freedom fields\n"
                 "and the probability of a chi-square value as\n"
                 "high or higher than the one entered is displayed")

    def box(self, box_id):
        return self.driver.execute_script(f"""
            const box = document.getElementById('{box_id}');
            return [box.open, box.querySelector('h2').textContent,
                    box.querySelector('.box-text').textContent];""")

    def test_help_and_about_open_and_close(self):
        self.field("help").click()
        self.assertEqual(self.box("help-box"), [True, "Kestrune Help", self.HELP_TEXT])
        self.driver.find_element(By.CSS_SELECTOR, "#help-box button").click()
        self.assertFalse(self.box("help-box")[0])

        # By keyboard: Enter on the button opens, Esc closes and gives the focus back.
        self.field("about").send_keys(Keys.ENTER)
        is_open, caption, text = self.box("about-box")
        self.assertEqual([is_open, caption], [True, "About Kestrune"])
        self.assertIn("the Kestrune developers", text)
        self.driver.switch_to.active_element.send_keys(Keys.ESCAPE)
        self.assertFalse(self.box("about-box")[0])
        self.assertEqual(self.driver.switch_to.active_element.get_attribute("id"), "about")
        self.assertEqual([self.text("value"), self.text("df"), self.text("prob")],
                         ["3.84146", "1", "0.050000"])


class Access(PageTest):
    def test_tab_reaches_every_field_and_button_in_order(self):
        self.field("value").click()
        reached = []
        for _ in range(5):
            self.driver.switch_to.active_element.send_keys(Keys.TAB)
            reached.append(self.driver.switch_to.active_element.get_attribute("id"))
        self.assertEqual(reached, ["df", "help", "about", "crit-prob", "crit-df"])

    def test_every_field_has_a_label(self):
        unlabelled = self.driver.execute_script("""
            return [...document.querySelectorAll('input, output')]
                .filter((f) => f.labels.length === 0 && !f.getAttribute('aria-labelledby'))
                .map((f) => f.id);""")
        self.assertEqual(unlabelled, [])

    def test_readable_at_320_pixels(self):
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": 320, "height": 640, "deviceScaleFactor": 1, "mobile": True})
        try:
            open_page(self.driver, "?value=5000&df=1")
            overflow, narrowest = self.driver.execute_script("""
                const page = document.documentElement;
                return [page.scrollWidth - page.clientWidth,
                        Math.min(...[...document.querySelectorAll('input')]
                                     .map((e) => e.getBoundingClientRect().width))];""")
            self.assertLessEqual(overflow, 0, "the page scrolls sideways at 320 px")
            self.assertGreaterEqual(narrowest, 60, "a field narrower than 60 px")
        finally:
            self.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})

    def test_without_webassembly_a_message_instead_of_a_blank_page(self):
        # A browser without WebAssembly: the page finds no such object.
        script = self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                             {"source": "delete globalThis.WebAssembly;"})
        try:
            self.driver.get(page.url)
            notice = self.field("unavailable")
            self.assertTrue(notice.is_displayed())
            self.assertIn("no WebAssembly", notice.text)
            self.assertFalse(self.driver.find_element(By.TAG_NAME, "main").is_displayed())
        finally:
            self.driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument",
                                        {"identifier": script["identifier"]})


class Budget(PageTest):
    LOADS = 10

    def test_size_and_load_to_first_result(self):
        files = sorted(os.listdir(ARGS.site))
        size = sum(os.path.getsize(os.path.join(ARGS.site, f)) for f in files)
        page.figures.append(f"size of the page: {size} bytes in {len(files)} files "
                            f"({', '.join(files)}; budget {SIZE_BUDGET} bytes)")
        self.assertLessEqual(size, SIZE_BUDGET)

        # A fresh Chromium: its first load is a cold one, the later ones warm.
        driver = page.new_chromium("budget")
        try:
            since_start, since_load = [], []
            for _ in range(self.LOADS):
                open_page(driver)
                WebDriverWait(driver, WAIT).until(
                    lambda d: d.execute_script("return document.readyState") == "complete")
                start, load = driver.execute_script("""
                    const [navigation] = performance.getEntriesByType('navigation');
                    return [performance.getEntriesByName('first-result')[0].startTime,
                            navigation.loadEventStart];""")
                since_start.append(start)
                since_load.append(start - load)
            self.assertEqual(console_errors(driver), [])
        finally:
            driver.quit()
        page.figures.append(
            f"first result after navigation start: cold {since_start[0]:.0f} ms, warm median "
            f"{statistics.median(since_start[1:]):.0f} ms (max {max(since_start[1:]):.0f} ms); "
            f"after the load event: median {statistics.median(since_load):.0f} ms "
            f"(budget 100 ms)")


def main():
    global ARGS
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--site", required=True)
    parser.add_argument("--native", required=True)
    parser.add_argument("--table", required=True)
    parser.add_argument("--screenshot")
    ARGS, rest = parser.parse_known_args()
    result = unittest.main(argv=[sys.argv[0], *rest], exit=False, verbosity=2).result
    failed = len(result.failures) + len(result.errors)
    print(f"browser: {result.testsRun - failed} passed, {failed} failed")
    sys.exit(1 if failed or not result.testsRun else 0)


if __name__ == "__main__":
    main()
